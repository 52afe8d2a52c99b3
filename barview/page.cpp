#include "page.h"

#include "drawing.h"
#include "screen.h"

#include <string>

namespace {

// The page fetches nothing: everything is inline, and the policy forbids
// every other source.
const char head[] = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'">
<title>barview</title>
<style>
body { margin: 8px; font-family: sans-serif; }
#screen { display: block; width: 100%; height: calc(100vh - 10em); }
#status { font-family: monospace; white-space: pre; }
.drop { display: none; }
.drop.open { display: inline; }
)";

// Keyboard and mouse: Left and Right move along the bar, Down opens the
// drop-down and moves down its items, Up moves up, Enter picks, Escape
// closes; a click on a title opens it, on an item picks it, elsewhere
// closes; a hover highlights.
const char script[] = R"(<script>
(function () {
  var titles = Array.prototype.slice.call(document.querySelectorAll('.title'));
  var status = document.getElementById('status');
  var at = 0, open = -1, row = -1;
  function drop(i) { return document.getElementById('drop-' + i); }
  function items(i) { return i < 0 ? [] : Array.prototype.slice.call(drop(i).querySelectorAll('.item')); }
  function current() { return row >= 0 ? items(open)[row] : titles[at]; }
  function say(how, entry) { status.textContent = how + ': ' + entry.getAttribute('data-status'); }
  function show() {
    titles.forEach(function (t, i) {
      t.classList.toggle('open', i === open);
      drop(i).classList.toggle('open', i === open);
    });
    Array.prototype.forEach.call(document.querySelectorAll('.hl'), function (e) { e.classList.remove('hl'); });
    current().classList.add('hl');
    say('highlighted', current());
  }
  function move(to) { at = (to + titles.length) % titles.length; if (open >= 0) open = at; row = -1; show(); }
  function down() {
    if (open < 0) { open = at; row = items(open).length ? 0 : -1; }
    else if (row + 1 < items(open).length) row++;
    show();
  }
  function up() { if (row >= 0) row--; show(); }
  function pick() { var picked = current(); if (row >= 0) { open = -1; row = -1; } show(); say('picked', picked); }
  function close() { open = -1; row = -1; show(); }
  function entry(e) { return e.target.closest ? e.target.closest('.title, .item') : null; }
  if (!titles.length) { status.textContent = 'no titles'; return; }
  var keys = { ArrowLeft: function () { move(at - 1); }, ArrowRight: function () { move(at + 1); },
               ArrowDown: down, ArrowUp: up, Enter: pick, Escape: close };
  document.addEventListener('keydown', function (e) {
    if (keys[e.key]) { e.preventDefault(); keys[e.key](); }
  });
  document.addEventListener('click', function (e) {
    var el = entry(e);
    if (!el) close();
    else if (el.classList.contains('title')) { at = titles.indexOf(el); open = at; row = -1; show(); }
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
</script>)";

// The open title is white and the entry at hand highlighted, as in the
// sheet; their red parts stay red.
void write_styles(svg_writer& html)
{
    const std::string in_screen = ">rect:not([fill=\"" + std::string(overflow_colour) + "\"])";
    html.line(".title.open" + in_screen + " { fill: " + open_title_colour + "; }");
    html.line(".hl" + in_screen + " { fill: #55ffff; }");
    html.line("</style>");
    html.line("</head>");
    html.line("<body>");
}

void write_screen(svg_writer& svg, const menu_picture& picture)
{
    svg.line("<svg id=\"screen\" viewBox=\"0 0 " + std::to_string(screen_width + room_past_screen) + " " +
             std::to_string(screen_height + room_past_screen) +
             "\" preserveAspectRatio=\"xMinYMin meet\" shape-rendering=\"crispEdges\">");
    svg.line("<g font-family=\"monospace\" font-size=\"7\" fill=\"" + std::string(text_colour) +
             "\" xml:space=\"preserve\">");
    draw_screen(svg);
    draw_bar(svg, picture);
    for (std::size_t i = 0; i < picture.titles.size(); ++i) {
        svg.line("<g class=\"drop\" id=\"drop-" + std::to_string(i) + "\">");
        draw_drop_down(svg, picture.titles[i]);
        svg.line("</g>");
    }
    draw_guides(svg, screen_width + room_past_screen, screen_height + room_past_screen);
    svg.line("</g>");
    svg.line("</svg>");
}

void write_warnings(svg_writer& html, const diagnostics& found)
{
    html.line("<ul id=\"warnings\">");
    for (const diagnostic& d : found.all())
        if (!is_console_line(d)) {
            std::string line = located_line(d);
            line.pop_back();  // its line end
            html.line("<li>" + xml_text(line) + "</li>");
        }
    html.line("</ul>");
}

}  // namespace

void write_page(std::FILE* out, const menu_picture& picture, const diagnostics& found)
{
    svg_writer html(out, true);
    std::fputs(head, out);
    write_styles(html);
    write_screen(html, picture);
    html.line("<p id=\"status\"></p>");
    write_warnings(html, found);
    html.line(script);
    html.line("</body>");
    html.line("</html>");
}
