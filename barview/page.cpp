#include "page.h"

#include "drawing.h"
#include "screen.h"
#include "xml_text.h"

#include <string>

namespace {

// The page fetches nothing: everything is inline, and the policy forbids
// every other source.  The one script runs by its hash (sha256 of the
// text between its tags), which a test recomputes: no other inline script
// would run.
const char head[] = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="color-scheme" content="light dark">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'sha256-Z5Xw/PAxUGweL9oZvftEOvh4YgEQ68uNJXYnlrF6MMM='">
)";

// The drawing keeps the host's colours in forced colours too, where they
// are what it shows; only the frame around it, which marks the focus,
// takes the system's.
// Printed, the drawing is its SVG fills alone: print drops the HTML boxes'
// backgrounds (the ones axe-core reads), painting them white over the
// fills.
const char styles[] = R"(<style>
:root { color-scheme: light dark; }
:root { --paper: #ffffff; --ink: #000000; }
body { margin: 8px; font-family: sans-serif; background: var(--paper); color: var(--ink); }
h1 { font-size: 1.2em; margin: 0 0 4px; }
#screen { display: block; forced-color-adjust: none; }
#screen.focused { outline: 2px solid var(--ink); outline-offset: 2px; }
#screen [role="menuitem"]:focus { outline: none; }
#status { font-family: monospace; white-space: pre-wrap; overflow-wrap: anywhere; min-height: 2.6em; }
#warnings li, h1 { overflow-wrap: anywhere; }
/* All blocks, as Chromium makes the texts: axe-core then stacks them as drawn. */
#screen g, #screen rect { display: block; }
#screen text { fill: currentColor; }
#screen foreignObject { background-color: currentColor; forced-color-adjust: none; }
#screen .strip { background-color: var(--paper); }
#ring { fill: none; stroke: #000000; stroke-width: 1; }
#ring-dash { fill: none; stroke: none; }
#screen.focused #ring { stroke-width: 2; }
#screen.focused #ring-dash { stroke: #ffffff; stroke-width: 2; stroke-dasharray: 2 2; }
#screen .drop:not(.open) { display: none; visibility: hidden; }
@media (prefers-color-scheme: dark) {
  :root { --paper: #121212; --ink: #e8e8e8; }
}
@media (forced-colors: active) {
  #screen { outline: 1px solid CanvasText; }
  #screen.focused { outline: 3px solid Highlight; }
  #screen .strip { background-color: Canvas; }
  #screen .note { fill: CanvasText; }
}
@media print {
  #screen { width: 100%; height: auto; max-height: calc(100vh - 9em); break-inside: avoid; }
  #screen foreignObject, #keys { display: none; }
}
)";

// The page's own keys, after the menubar pattern of WAI-ARIA (the host's
// menu library may differ): Tab reaches the bar, Left and Right move along
// it (an open drop-down follows), Down and Up open the drop-down at its
// first or last item and move along its items, round its ends, Home and
// End go to the first and the last, Enter and Space open a title or pick
// an item, Escape closes, a letter goes to the next entry that starts with
// it (past a leading "&", the hot-key marker of many menu libraries), and
// F10 goes to the bar.  A click on a title opens it, or closes it when
// open, on an item picks it, elsewhere closes; a hover highlights, and
// moves the focus only while a drop-down is open.  A ring marks
// the entry at hand, red parts and all, bolder while the focus is in the
// menu.  The drawing shows the screen and the room past it: an entry
// further out slides the view over the host's plane until it shows.
//
// window.barview lets a script beside this one keep the entry at hand
// across a redraw: state() gives it by its C name, restore(state) goes
// back to it.
const char script[] = R"js(
(function () {
  var screen = document.getElementById('screen');
  var titles = Array.prototype.slice.call(document.querySelectorAll('.title'));
  var status = document.getElementById('status');
  var rings = [document.getElementById('ring'), document.getElementById('ring-dash')];
  var plane = document.getElementById('plane'), cut = document.querySelector('#area rect');
  var seen = document.getElementById('seen-from');
  var room = [+cut.getAttribute('width'), +cut.getAttribute('height')];
  var at = 0, open = -1, row = -1, slid = [0, 0];
  function name(e) { return e.id.slice('entry-'.length); }
  function drop(i) { return document.getElementById('menu-' + name(titles[i])); }
  function items(i) { return i < 0 ? [] : Array.prototype.slice.call(drop(i).querySelectorAll('.item')); }
  function current() { return row >= 0 ? items(open)[row] : titles[at]; }
  function inside() { var a = document.activeElement; return !!(a && a.closest && a.closest('#screen')); }
  // The entry at hand says its name and its table entry itself as the
  // focus reaches it: the status line repeats that out of the way of a
  // screen reader, and announces only a pick.
  function say(how, entry) {
    var line = how + ': ' + entry.getAttribute('data-status');
    if (how === 'picked') { status.textContent = line; return; }
    var quiet = document.createElement('span');
    quiet.setAttribute('aria-hidden', 'true');
    quiet.textContent = line;
    status.replaceChildren(quiet);
  }
  function focused() { screen.classList.toggle('focused', inside() && document.hasFocus()); }
  // How far the view slides along one axis for an entry from lo to hi: not
  // at all while the entry fits, or starts in the first half of the view.
  function slide(lo, hi, size) { return hi <= size || lo < size / 2 ? 0 : Math.max(0, Math.min(lo, hi - size)); }
  function follow(x0, y0, x1, y1) {
    var to = [slide(x0, x1, room[0]), slide(y0, y1, room[1])];
    if (to[0] === slid[0] && to[1] === slid[1]) return;
    slid = to;
    if (to[0] || to[1]) plane.setAttribute('transform', 'translate(' + -to[0] + ' ' + -to[1] + ')');
    else plane.removeAttribute('transform');
    seen.textContent = to[0] || to[1] ? 'seen from x ' + to[0] + ', y ' + to[1] : '';
  }
  // The ring stands over the boxes and under the texts: after the title's
  // boxes, or after all the drop-down's.
  function mark(entry) {
    var x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    var texts = entry.classList.contains('item') ? drop(open).querySelector('[aria-hidden]') : entry.querySelector('text');
    Array.prototype.forEach.call(entry.querySelectorAll('rect:not([id])'), function (r) {
      var b = r.getBBox();
      x0 = Math.min(x0, b.x); y0 = Math.min(y0, b.y);
      x1 = Math.max(x1, b.x + b.width); y1 = Math.max(y1, b.y + b.height);
    });
    rings.forEach(function (r) {
      r.setAttribute('x', x0 + 0.5); r.setAttribute('y', y0 + 0.5);
      r.setAttribute('width', Math.max(x1 - x0 - 1, 1)); r.setAttribute('height', Math.max(y1 - y0 - 1, 1));
      (texts ? texts.parentNode : entry).insertBefore(r, texts);
    });
    follow(x0, y0, x1, y1);
  }
  function highlight(entry) {
    Array.prototype.forEach.call(document.querySelectorAll('.hl'), function (e) { e.classList.remove('hl'); });
    entry.classList.add('hl');
    say('highlighted', entry);
  }
  function show(focus) {
    titles.forEach(function (t, i) {
      t.classList.toggle('open', i === open);
      if (t.hasAttribute('aria-haspopup')) t.setAttribute('aria-expanded', i === open ? 'true' : 'false');
      t.tabIndex = i === at ? 0 : -1;
      drop(i).classList.toggle('open', i === open);
      document.getElementById('notes-' + name(t)).classList.toggle('open', i === open);
    });
    var entry = current();
    mark(entry);
    if (focus || inside()) entry.focus();
    highlight(entry);
  }
  function move(to) { at = (to + titles.length) % titles.length; if (open >= 0) open = at; row = -1; show(); }
  function openAt(which) {
    open = at;
    var n = items(open).length;
    row = n ? (which < 0 ? n - 1 : 0) : -1;
    show();
  }
  function down() {
    var n = items(open).length;
    if (open < 0) openAt(0);
    else if (n) { row = (row + 1) % n; show(); }
  }
  function up() {
    var n = items(open).length;
    if (open < 0) openAt(-1);
    else if (n) { row = (row <= 0 ? n : row) - 1; show(); }
  }
  function home() { if (row >= 0) { row = 0; show(); } else move(0); }
  function end() { if (row >= 0) { row = items(open).length - 1; show(); } else move(titles.length - 1); }
  function pick() { var picked = current(); open = -1; row = -1; show(true); say('picked', picked); }
  function choose() { if (row < 0) openAt(0); else pick(); }
  function close() { open = -1; row = -1; show(); }
  function initial(entry) { return (entry.getAttribute('aria-label') || '').replace(/^&+/, '').charAt(0).toLowerCase(); }
  // A letter moves to the next entry whose text starts with it, round the
  // list at hand: the open drop-down's items, or the bar's titles.
  function seek(letter) {
    var list = row >= 0 ? items(open) : titles, from = row >= 0 ? row : at;
    for (var k = 1; k <= list.length; k++) {
      var i = (from + k) % list.length;
      if (initial(list[i]) === letter) {
        if (row >= 0) { row = i; show(); } else move(i);
        return true;
      }
    }
    return false;
  }
  function entry(e) { return e.target.closest ? e.target.closest('.title, .item') : null; }
  if (!titles.length) { status.textContent = 'no titles'; return; }
  var keys = { ArrowLeft: function () { move(at - 1); }, ArrowRight: function () { move(at + 1); },
               ArrowDown: down, ArrowUp: up, Home: home, End: end, Enter: choose, ' ': choose,
               Escape: close };
  document.addEventListener('keydown', function (e) {
    if (e.key === 'F10') { e.preventDefault(); show(true); return; }
    if (!inside() || e.altKey || e.ctrlKey || e.metaKey) return;
    if (e.key === 'Tab') { if (open >= 0) { open = -1; row = -1; show(); } return; }
    if (keys[e.key]) { e.preventDefault(); keys[e.key](); }
    else if (e.key.length === 1 && e.key !== ' ' && seek(e.key.toLowerCase())) e.preventDefault();
  });
  document.addEventListener('click', function (e) {
    var el = entry(e);
    if (!el) close();
    else if (el.classList.contains('title')) {
      at = titles.indexOf(el); open = open === at ? -1 : at; row = -1; show(true);
    }
    else { row = items(open).indexOf(el); pick(); }
  });
  document.addEventListener('mouseover', function (e) {
    var el = entry(e);
    if (!el) return;
    if (open < 0) { highlight(el); return; }
    if (el.classList.contains('title')) { at = titles.indexOf(el); row = -1; open = at; }
    else row = items(open).indexOf(el);
    show();
  });
  ['focusin', 'focusout'].forEach(function (type) { document.addEventListener(type, focused); });
  ['focus', 'blur'].forEach(function (type) { window.addEventListener(type, focused); });
  window.barview = {
    state: function () { return { entry: name(current()), open: open >= 0, focused: inside() }; },
    restore: function (state) {
      var e = document.getElementById('entry-' + state.entry);
      var i = e ? titles.findIndex(function (t, k) { return t === e || drop(k).contains(e); }) : -1;
      if (i < 0) return false;
      at = i; open = state.open || e !== titles[i] ? i : -1; row = items(open).indexOf(e);
      show(state.focused);
      return true;
    }
  };
  show();
})();
)js";

// The open title is white and the entry at hand highlighted, as in the
// sheet; their red parts stay red, and the ring shows them.  The drawing
// fills the window's width, and its height less room for the heading and
// the status line, but never less than two pixels a host's pixel: so zoom
// enlarges it, where a share of the window alone would shrink as the
// heading and the status line grow.
void write_styles(markup_writer& html)
{
    const std::string red = std::string("\"") + overflow_colour + "\"";
    const std::string in_screen = ">:is(rect:not([fill=" + red + "]), foreignObject:not([color=" + red + "]))";
    html.line(".title.open" + in_screen + " { fill: " + open_title_colour + "; color: " + open_title_colour + "; }");
    html.line(".hl" + in_screen + " { fill: #55ffff; color: #55ffff; }");
    html.line(".host { color: " + std::string(text_colour) + "; }");
    html.line("@media screen { #screen { width: max(100%, " + std::to_string(2 * area_width) +
              "px); height: max(100vh - 10em, " + std::to_string(2 * (area_height + 2 * marker_strip)) + "px); } }");
    html.line("</style>");
}

// The area between the strips that hold the markers, cut at the room past
// the screen as on the sheet; the title cells at y -1 at the bar's top.
void write_screen(markup_writer& svg, const menu_picture& picture)
{
    svg.line("<svg id=\"screen\" viewBox=\"0 -" + std::to_string(marker_strip) + " " + std::to_string(area_width) +
             " " + std::to_string(area_height + 2 * marker_strip) +
             "\" preserveAspectRatio=\"xMinYMin meet\" shape-rendering=\"crispEdges\">");
    svg.line("<clipPath id=\"area\"><rect width=\"" + std::to_string(area_width) + "\" height=\"" +
             std::to_string(area_height) + "\"/></clipPath>");
    svg.line("<g font-family=\"monospace\" font-size=\"7\" fill=\"" + std::string(text_colour) +
             "\" xml:space=\"preserve\">");
    // The strips that hold the markers are HTML boxes of the page's own
    // colour, which a checker of contrast reads.
    for (int top : {-marker_strip, area_height})
        svg.line("<foreignObject class=\"strip\" y=\"" + std::to_string(top) + "\" width=\"" +
                 std::to_string(area_width) + "\" height=\"" + std::to_string(marker_strip) + "\"/>");
    draw_bar_marker(svg, picture, -marker_strip);
    // Where the view stands once it has slid to an entry past the room.
    svg.line("<text id=\"seen-from\" class=\"note\" x=\"1\" y=\"" + std::to_string(marker_baseline - marker_strip) +
             "\"></text>");
    // The host's texts keep its colour whatever the page's scheme.
    svg.line("<g class=\"host\" clip-path=\"url(#area)\">");
    svg.line("<g id=\"plane\">");
    draw_screen(svg);
    // A bar without titles is no menu bar: it has nothing to choose.
    svg.line(picture.titles.empty() ? "<g>" : "<g role=\"menubar\" aria-label=\"the menu bar\">");
    draw_bar(svg, picture, 1 << 30);
    svg.line("</g>");
    for (const shown_title& t : picture.titles) {
        // A title without items opens an empty frame, which is no menu.
        svg.line("<g class=\"drop\" id=\"" + menu_id(t.title) + "\"" +
                 (t.items.empty() ? std::string() : " role=\"menu\" aria-label=\"" + shown_name(t.title) + "\"") + ">");
        draw_drop_down(svg, t);
        svg.line("</g>");
    }
    draw_guides(svg, area_width, area_height);
    svg.line("<rect id=\"ring\" pointer-events=\"none\" width=\"0\" height=\"0\"/>");
    svg.line("<rect id=\"ring-dash\" pointer-events=\"none\" width=\"0\" height=\"0\"/>");
    svg.line("</g>");
    svg.line("</g>");
    for (const shown_title& t : picture.titles) {
        svg.line("<g class=\"drop\" id=\"notes-" + t.title.name + "\">");
        draw_drop_down_markers(svg, t, area_height);
        svg.line("</g>");
    }
    svg.line("</g>");
    svg.line("</svg>");
}

// A file name as it is written, its bidi controls kept inside it.
std::string file_name_text(const std::string& name)
{
    return "\u2068" + xml_utf8_text(terminal_safe(name)) + "\u2069";
}

// Each line as standard error has it, but the file name as it is written
// and the menu's texts as the host shows them.
void write_warnings(markup_writer& html, const diagnostics& found)
{
    html.line("<ul id=\"warnings\">");
    for (const diagnostic& d : found.all())
        if (!is_console_line(d)) {
            html.line("<li>" + diagnostic_markup(d) + "</li>");
        }
    html.line("</ul>");
}

const char keys_note[] =
    "<p id=\"keys\">Keys: Tab reaches the menu bar and leaves it; the Left and Right arrows move along the bar, "
    "the Down and Up arrows open a drop-down and move round its items; Home and End go to the first and the "
    "last; Enter or Space opens a title or picks an item; Esc closes; typing a letter goes to the next entry "
    "that starts with it.</p>";

}  // namespace

void write_page(std::FILE* out, const menu_picture& picture, const diagnostics& found,
                const std::string& outline_name)
{
    markup_writer html(out, true);
    std::fputs(head, out);
    const std::string name = file_name_text(outline_name);
    html.line("<title>" + name + " \u2014 barview</title>");
    std::fputs(styles, out);
    write_styles(html);
    html.line("</head>");
    html.line("<body>");
    html.line("<main>");
    html.line("<h1>barview: the menu of " + name + " as the host draws it</h1>");
    write_screen(html, picture);
    html.line("<p id=\"status\" role=\"status\" aria-live=\"polite\"></p>");
    html.line(keys_note);
    write_warnings(html, found);
    html.line("</main>");
    html.line("<script>" + std::string(script) + "</script>");
    html.line("</body>");
    html.line("</html>");
}

std::string diagnostic_markup(const diagnostic& d)
{
    std::string line = located_line(d);
    line.pop_back();  // its line end
    return file_name_text(d.file) + xml_text(line.substr(terminal_safe(d.file).size()));
}
