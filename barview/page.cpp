#include "page.h"

#include "drawing.h"
#include "screen.h"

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
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'sha256-5v1G/gf/R1OGBlRFm0mizFrnmwD0o0z7u5XvBwW62OY='">
<title>barview</title>
<style>
:root { color-scheme: light dark; }
:root { --paper: #ffffff; --ink: #000000; }
body { margin: 8px; font-family: sans-serif; background: var(--paper); color: var(--ink); }
h1 { font-size: 1.2em; margin: 0 0 4px; }
#screen { display: block; width: 100%; height: calc(100vh - 10em); min-height: 12em; }
#screen [role="menuitem"]:focus { outline: none; }
#status { font-family: monospace; white-space: pre-wrap; overflow-wrap: anywhere; min-height: 2.6em; }
#warnings li, h1 { overflow-wrap: anywhere; }
/* All blocks, as Chromium makes the texts: axe-core then stacks them as drawn. */
#screen g, #screen rect { display: block; }
#screen text { fill: currentColor; }
#screen foreignObject { background-color: currentColor; }
#screen .strip { background-color: var(--paper); }
#ring { fill: none; stroke: #000000; stroke-width: 1; }
#ring-dash { fill: none; stroke: #ffffff; stroke-width: 1; stroke-dasharray: 2 2; }
#screen:focus-within #ring, #screen:focus-within #ring-dash { stroke-width: 1.5; }
#screen .drop:not(.open) { display: none; }
@media (prefers-color-scheme: dark) {
  :root { --paper: #121212; --ink: #e8e8e8; }
}
@media print {
  #screen { height: auto; min-height: 0; break-inside: avoid; }
}
)";

// The page's own keys, after the menubar pattern of WAI-ARIA (the host's
// menu library may differ): Tab reaches the bar, Left and Right move along
// it (an open drop-down follows), Down and Up open the drop-down at its
// first or last item and move along its items, Home and End go to the
// first and the last, Enter and Space open a title or pick an item, Escape
// closes, a letter goes to the next entry that starts with it, and F10
// goes to the bar.  A click on a title opens it, on an item picks it,
// elsewhere closes; a hover highlights.  A ring marks the entry at hand,
// red parts and all.
const char script[] = R"js(
(function () {
  var titles = Array.prototype.slice.call(document.querySelectorAll('.title'));
  var status = document.getElementById('status');
  var rings = [document.getElementById('ring'), document.getElementById('ring-dash')];
  var at = 0, open = -1, row = -1;
  function drop(i) { return document.getElementById('drop-' + i); }
  function items(i) { return i < 0 ? [] : Array.prototype.slice.call(drop(i).querySelectorAll('.item')); }
  function current() { return row >= 0 ? items(open)[row] : titles[at]; }
  function inside() { var a = document.activeElement; return !!(a && a.closest && a.closest('#screen')); }
  function say(how, entry) { status.textContent = how + ': ' + entry.getAttribute('data-status'); }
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
  }
  function show(focus) {
    titles.forEach(function (t, i) {
      t.classList.toggle('open', i === open);
      if (t.hasAttribute('aria-haspopup')) t.setAttribute('aria-expanded', i === open ? 'true' : 'false');
      t.tabIndex = i === at ? 0 : -1;
      drop(i).classList.toggle('open', i === open);
      document.getElementById('notes-' + i).classList.toggle('open', i === open);
    });
    Array.prototype.forEach.call(document.querySelectorAll('.hl'), function (e) { e.classList.remove('hl'); });
    var entry = current();
    entry.classList.add('hl');
    mark(entry);
    if (focus || inside()) entry.focus();
    say('highlighted', entry);
  }
  function move(to) { at = (to + titles.length) % titles.length; if (open >= 0) open = at; row = -1; show(); }
  function openAt(which) {
    open = at;
    var n = items(open).length;
    row = n ? (which < 0 ? n - 1 : 0) : -1;
    show();
  }
  function down() {
    if (open < 0 || row < 0 && !items(open).length) openAt(0);
    else if (row + 1 < items(open).length) { row++; show(); }
  }
  function up() {
    if (open < 0) openAt(-1);
    else if (row >= 0) { row--; show(); }
  }
  function home() { if (row >= 0) { row = 0; show(); } else move(0); }
  function end() { if (row >= 0) { row = items(open).length - 1; show(); } else move(titles.length - 1); }
  function pick() { var picked = current(); open = -1; row = -1; show(true); say('picked', picked); }
  function choose() { if (row < 0) openAt(0); else pick(); }
  function close() { open = -1; row = -1; show(); }
  // A letter moves to the next entry whose text starts with it, round the
  // list at hand: the open drop-down's items, or the bar's titles.
  function seek(letter) {
    var list = row >= 0 ? items(open) : titles, from = row >= 0 ? row : at;
    for (var k = 1; k <= list.length; k++) {
      var i = (from + k) % list.length;
      if ((list[i].getAttribute('aria-label') || '').charAt(0).toLowerCase() === letter) {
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
    else if (el.classList.contains('title')) { at = titles.indexOf(el); open = at; row = -1; show(true); }
    else { row = items(open).indexOf(el); pick(); }
  });
  document.addEventListener('mouseover', function (e) {
    var el = entry(e);
    if (!el) return;
    if (el.classList.contains('title')) { at = titles.indexOf(el); row = -1; if (open >= 0) open = at; }
    else row = items(open).indexOf(el);
    show();
  });
  show();
})();
)js";

// The open title is white and the entry at hand highlighted, as in the
// sheet; their red parts stay red, and the ring shows them.
void write_styles(markup_writer& html)
{
    const std::string red = std::string("\"") + overflow_colour + "\"";
    const std::string in_screen = ">:is(rect:not([fill=" + red + "]), foreignObject:not([color=" + red + "]))";
    html.line(".title.open" + in_screen + " { fill: " + open_title_colour + "; color: " + open_title_colour + "; }");
    html.line(".hl" + in_screen + " { fill: #55ffff; color: #55ffff; }");
    html.line(".host { color: " + std::string(text_colour) + "; }");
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
    // The host's texts keep its colour whatever the page's scheme.
    svg.line("<g class=\"host\" clip-path=\"url(#area)\">");
    draw_screen(svg);
    // A bar without titles is no menu bar: it has nothing to choose.
    svg.line(picture.titles.empty() ? "<g>" : "<g role=\"menubar\" aria-label=\"the menu bar\">");
    draw_bar(svg, picture, 1 << 30);
    svg.line("</g>");
    for (std::size_t i = 0; i < picture.titles.size(); ++i) {
        const std::string n = std::to_string(i);
        // A title without items opens an empty frame, which is no menu.
        const shown_title& t = picture.titles[i];
        svg.line("<g class=\"drop\" id=\"drop-" + n + "\"" +
                 (t.items.empty() ? std::string() : " role=\"menu\" aria-label=\"" + shown_name(t.title) + "\"") + ">");
        draw_drop_down(svg, picture.titles[i]);
        svg.line("</g>");
    }
    draw_guides(svg, area_width, area_height);
    svg.line("<rect id=\"ring\" pointer-events=\"none\" width=\"0\" height=\"0\"/>");
    svg.line("<rect id=\"ring-dash\" pointer-events=\"none\" width=\"0\" height=\"0\"/>");
    svg.line("</g>");
    for (std::size_t i = 0; i < picture.titles.size(); ++i) {
        svg.line("<g class=\"drop\" id=\"notes-" + std::to_string(i) + "\">");
        draw_drop_down_markers(svg, picture.titles[i], area_height);
        svg.line("</g>");
    }
    svg.line("</g>");
    svg.line("</svg>");
}

// Each line as standard error has it, but the file name as it is written
// and the menu's texts as the host shows them.
void write_warnings(markup_writer& html, const diagnostics& found)
{
    html.line("<ul id=\"warnings\">");
    for (const diagnostic& d : found.all())
        if (!is_console_line(d)) {
            std::string line = located_line(d);
            line.pop_back();  // its line end
            std::string file = terminal_safe(d.file);
            html.line("<li>" + xml_utf8_text(file) + xml_text(line.substr(file.size())) + "</li>");
        }
    html.line("</ul>");
}

}  // namespace

void write_page(std::FILE* out, const menu_picture& picture, const diagnostics& found)
{
    markup_writer html(out, true);
    std::fputs(head, out);
    write_styles(html);
    html.line("</head>");
    html.line("<body>");
    html.line("<main>");
    html.line("<h1>barview: the menu as the host draws it</h1>");
    write_screen(html, picture);
    html.line("<p id=\"status\" role=\"status\" aria-live=\"polite\"></p>");
    write_warnings(html, found);
    html.line("</main>");
    html.line("<script>" + std::string(script) + "</script>");
    html.line("</body>");
    html.line("</html>");
}
