"""Rules that run the menu tools in a Bazel build.

    load("@barforge_tools//bazel:defs.bzl", "barforge_menu", "barview_preview", "headskim_collection")

    barforge_menu(name = "menu", outline = "menu.txt", out = "menu.c", prefix = "tool", werror = True)
    barview_preview(name = "picture", outline = "menu.txt", out = "menu.svg")
    headskim_collection(name = "headers", srcs = ["main.c", "mouse.asm"], out = "headers.txt")

Each action reads only its declared inputs and writes only its declared
output, with the tools built from their sources for the machine that runs
the action, so that the actions can run remotely and be cached.
"""

def _menu_tool_impl(ctx):
    args = ctx.actions.args()
    if ctx.attr.prefix:
        args.add("--prefix", ctx.attr.prefix)
    if ctx.attr.werror:
        args.add("-Werror")
    args.add_all(ctx.attr.options)
    args.add(ctx.file.outline)
    args.add(ctx.outputs.out)
    ctx.actions.run(
        executable = ctx.executable._tool,
        arguments = [args],
        inputs = [ctx.file.outline],
        outputs = [ctx.outputs.out],
        mnemonic = ctx.attr._mnemonic,
        progress_message = "%s %s" % (ctx.attr._mnemonic, ctx.outputs.out.short_path),
    )
    return [DefaultInfo(files = depset([ctx.outputs.out]))]

def _menu_tool_rule(tool, mnemonic, doc):
    return rule(
        implementation = _menu_tool_impl,
        doc = doc,
        attrs = {
            "outline": attr.label(allow_single_file = True, mandatory = True),
            "out": attr.output(mandatory = True),
            "prefix": attr.string(doc = "--prefix: every identifier starts with PREFIX_"),
            "werror": attr.bool(doc = "-Werror: any warning fails the action"),
            "options": attr.string_list(doc = "further options, as they are"),
            "_tool": attr.label(default = Label(tool), executable = True, cfg = "exec"),
            "_mnemonic": attr.string(default = mnemonic),
        },
    )

barforge_menu = _menu_tool_rule("//:barforge", "Barforge", "The C tables of a menu outline.")

barview_preview = _menu_tool_rule("//:barview", "Barview", "An SVG picture of a menu outline.")

# headskim appends to headskim.out in its working folder, which must hold
# nothing else: the script runs it in a fresh folder beside the output, in
# which each source stands at its own path as a link, so that each banner
# names the source by that path, the same on every machine.  A failed run
# leaves nothing behind.
_COLLECT = """
top=$PWD headskim=$PWD/$1 out=$PWD/$2
shift 2
work=$out.work
rm -rf "$work" && mkdir -p "$work" || exit 1
for source in "$@"; do
  mkdir -p "$work/$(dirname "$source")" &&
    ln -s "$top/$source" "$work/$source" &&
    (cd "$work" && "$headskim" "$source") || { rm -rf "$work"; exit 1; }
done
mv "$work/headskim.out" "$out"
status=$?
rm -rf "$work"
exit $status
"""

def _headskim_collection_impl(ctx):
    headskim = ctx.executable._headskim
    ctx.actions.run_shell(
        command = _COLLECT,
        arguments = [headskim.path, ctx.outputs.out.path] + [source.path for source in ctx.files.srcs],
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
        "srcs": attr.label_list(allow_files = [".c", ".asm"], mandatory = True),
        "out": attr.output(mandatory = True),
        "_headskim": attr.label(default = Label("//:headskim"), executable = True, cfg = "exec"),
    },
)
