"""Rules that run the menu tools in a Bazel build.

    load("@barforge_tools//bazel:defs.bzl", "barforge_menu", "barview_preview", "headskim_collection")

    barforge_menu(name = "menu", outline = "menu.txt", out = "menu.c", hdr = "menutab.h", prefix = "tool", werror = True)
    barview_preview(name = "picture", outline = "menu.txt", out = "menu.svg", sarif = "menu.sarif")
    headskim_collection(name = "headers", srcs = ["main.c", "mouse.asm"], out = "headers.txt")

Each action reads only its declared inputs and writes only its declared
outputs, with the tools built from their sources for the machine that runs
the action, so that the actions can run remotely and be cached.  Every
file is named by its path in the workspace, a generated one without the
output tree's configuration folder, so that the outputs are the same
bytes in every checkout and every configuration.

The rules pass no --if-changed: Bazel removes an action's outputs before
the action runs, and goes by their contents rather than their times, so
tables that come out the same bytes (after a comment edit, say) compile
nothing again as they are.
"""

# A file's path below the root of its tree: the workspace's for a source,
# the configuration's output folder for a generated file.
def _in_root(file):
    if not file.root.path:
        return file.path
    return file.path[len(file.root.path) + 1:]

def _menu_tool_impl(ctx):
    args = ctx.actions.args()
    if ctx.attr.prefix:
        args.add("--prefix", ctx.attr.prefix)
    if ctx.attr.werror:
        args.add("-Werror")
    args.add_all(ctx.attr.options)
    outputs = [ctx.outputs.out]
    for option, output in [("--header=", getattr(ctx.outputs, "hdr", None)), ("--sarif-output=", ctx.outputs.sarif)]:
        if output:
            args.add(option + output.path)
            outputs.append(output)
    args.add(ctx.file.outline)
    args.add(ctx.outputs.out)
    ctx.actions.run(
        executable = ctx.executable._tool,
        arguments = [args],
        inputs = [ctx.file.outline],
        outputs = outputs,
        mnemonic = ctx.attr._mnemonic,
        progress_message = "%s %s" % (ctx.attr._mnemonic, ctx.outputs.out.short_path),
    )
    return [DefaultInfo(files = depset(outputs))]

def _menu_tool_rule(tool, mnemonic, doc, more_attrs = {}):
    attrs = {
        "outline": attr.label(allow_single_file = True, mandatory = True),
        "out": attr.output(mandatory = True),
        "prefix": attr.string(doc = "--prefix: every identifier starts with PREFIX_"),
        "werror": attr.bool(doc = "-Werror: any warning fails the action"),
        "options": attr.string_list(doc = "further options, as they are"),
        "sarif": attr.output(doc = "--sarif-output: the warnings and errors as a SARIF log"),
        "_tool": attr.label(default = Label(tool), executable = True, cfg = "exec"),
        "_mnemonic": attr.string(default = mnemonic),
    }
    attrs.update(more_attrs)
    return rule(implementation = _menu_tool_impl, doc = doc, attrs = attrs)

barforge_menu = _menu_tool_rule("//:barforge", "Barforge", "The C tables of a menu outline.", {
    "hdr": attr.output(doc = "--header: a C header that declares the tables' root"),
})

barview_preview = _menu_tool_rule("//:barview", "Barview", "An SVG picture of a menu outline.")

# headskim appends to the collection that -o names: the script starts it
# afresh, then runs headskim once per source from the root of the
# source's tree, so that each banner names the source by its path in the
# workspace.  A failed run leaves nothing behind, the journal that
# headskim keeps beside the collection included.
_COLLECT = """
headskim=$PWD/$1 out=$PWD/$2
shift 2
rm -f "$out" "$out.journal"
while [ $# -gt 0 ]; do
  (cd "${1:-.}" && "$headskim" -o "$out" "$2") || { rm -f "$out" "$out.journal"; exit 1; }
  shift 2
done
rm -f "$out.journal"
"""

def _headskim_collection_impl(ctx):
    headskim = ctx.executable._headskim
    ctx.actions.run_shell(
        command = _COLLECT,
        arguments = [headskim.path, ctx.outputs.out.path] + [
            word
            for source in ctx.files.srcs
            for word in [source.root.path, _in_root(source)]
        ],
        inputs = ctx.files.srcs,
        tools = [headskim],
        outputs = [ctx.outputs.out],
        mnemonic = "Headskim",
        progress_message = "Headskim %s" % ctx.outputs.out.short_path,
    )
    return [DefaultInfo(files = depset([ctx.outputs.out]))]

headskim_collection = rule(
    implementation = _headskim_collection_impl,
    doc = "The header blocks of C and assembler sources, in their order, in one collection.",
    attrs = {
        # DOS names its files in capitals; headskim takes the suffix in any case.
        "srcs": attr.label_list(allow_files = [".c", ".asm", ".C", ".ASM"], mandatory = True),
        "out": attr.output(mandatory = True),
        "_headskim": attr.label(default = Label("//:headskim"), executable = True, cfg = "exec"),
    },
)
