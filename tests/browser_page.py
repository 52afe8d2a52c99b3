"""barview's page in a real browser: Chromium, driven through chromedriver
by Selenium, opens the page from a file, is sent keys and clicks, and is
checked for what opens, what the status line says, what it fetched, what
axe-core finds, and how it prints; the sheet beside it.

Usage: browser_page.py BARVIEW FIXTURES_DIR CHROMIUM CHROMEDRIVER AXE_DIR
AXE_DIR is where npm installs axe-core, the first time if need be.
Exits 77 (skipped) when a tool is missing, except under CI=true.
"""
import base64
import struct
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

SKIPPED = 77

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    webdriver = None

BARVIEW, FIXTURES, CHROMIUM, CHROMEDRIVER, AXE_DIR = (sys.argv[1:6] + [""] * 5)[:5]
AXE = os.path.join(AXE_DIR, "node_modules", "axe-core", "axe.min.js")

FILE = "highlighted: fil_pull \u2014 File \u2014 x 6, y -1, w 42, h 8"
HELP = "highlighted: hel_pull \u2014 Help \u2014 x 48, y -1, w 42, h 8"
OPEN = "fil_ope_pull \u2014 Open \u2014 x 1, y 1, w 27, h 9"
QUIT = "fil_qui_pull \u2014 Quit \u2014 x 1, y 9, w 27, h 9"
# A file name stands between these, so that its bidi controls stay in it.
ISOLATE = "\u2068%s\u2069"
HIGHLIGHT = (0x55, 0xff, 0xff)
RED = (0xff, 0x00, 0x00)
SCREEN_BLUE = (0x00, 0x00, 0xaa)


def png_pixels(data):
    """An 8-bit RGB or RGBA PNG, as Chromium writes its screenshots, as
    (width, height, rows of (r, g, b) tuples)."""
    at, compressed = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, _, colour_type = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            compressed += body
        at += 12 + length
    channels = {2: 3, 6: 4}[colour_type]
    raw = zlib.decompress(compressed)
    stride = width * channels
    rows, above = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride) if kind else ():
            left = line[i - channels] if i >= channels else 0
            up, corner = above[i], above[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            else:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))
                line[i] = (line[i] + near[2]) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        above = line
    return width, height, rows


def near(pixel, colour, by=24):
    return all(abs(a - b) <= by for a, b in zip(pixel, colour))


def missing():
    """What this test needs and the machine lacks, if anything."""
    if webdriver is None:
        return "selenium for " + sys.executable
    for name, tool in (("barview", BARVIEW), ("chromium", CHROMIUM), ("chromedriver", CHROMEDRIVER)):
        if not tool or not os.access(tool, os.X_OK):
            return name
    if not os.path.exists(AXE):
        if not AXE_DIR or not shutil.which("npm"):
            return "npm, for axe-core"
        installed = subprocess.run(["npm", "install", "--prefix", AXE_DIR, "axe-core"], capture_output=True)
        if installed.returncode != 0 or not os.path.exists(AXE):
            return "axe-core, which npm could not install"
    return None


def start_browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--window-size=1200,900",
                 "--user-data-dir=" + profile):
        options.add_argument(flag)
    # Chromium will not start as root without this, which turns off its
    # sandbox: only then.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.browser = start_browser(os.path.join(cls.scratch.name, "profile"))

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.scratch.cleanup()

    def tearDown(self):
        self.browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        self.browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
        self.browser.set_window_size(1200, 900)

    def open(self, outline, text=None, output=".html"):
        """Draws a fixture, or text as an outline of that name, and opens it."""
        source = os.path.join(FIXTURES, outline)
        if text is not None:
            source = os.path.join(self.scratch.name, outline)
            with open(source, "wb") as f:
                f.write(text.encode("utf-8") if isinstance(text, str) else text)
        page = os.path.join(self.scratch.name, os.path.basename(outline).replace(".txt", output))
        drawn = subprocess.run([BARVIEW, source, page], capture_output=True)
        self.assertEqual(drawn.returncode, 0, drawn.stderr)
        self.url = "file://" + page
        self.browser.get_log("performance")  # what came before this page
        self.browser.get(self.url)
        with open(page, "rb") as f:
            return f.read()

    def focused(self):
        return self.browser.execute_script(
            "var a = document.activeElement; return a && a.getAttribute('data-status');")

    def expanded(self):
        return [t.get_attribute("aria-expanded") for t in self.browser.find_elements(By.CSS_SELECTOR, ".title")]

    def ring(self):
        return self.browser.execute_script(
            "var r = document.getElementById('ring'); return [+r.getAttribute('x'), +r.getAttribute('y'),"
            " +r.getAttribute('width'), +r.getAttribute('height')];")

    def axe(self):
        with open(AXE, encoding="utf-8") as f:
            source = f.read()
        # Selenium's scripts are the browser's own: the page's policy does
        # not stop them.
        self.browser.execute_script(source)
        # Violations and the results axe-core could not decide (incomplete:
        # "needs review"), each as "rule (impact): the elements".
        found = self.browser.execute_async_script(
            "var done = arguments[arguments.length - 1];"
            "function named(list) { return list.map(function (v) {"
            " return v.id + ' (' + v.impact + '): ' + v.nodes.map(function (n) { return n.target.join(' '); })"
            ".join(', '); }); }"
            # The host's symbol glyphs (\u263a\u25ba\u25c4\u2302 and the like) are
            # text on its screen, in the colour of every other text, not icons
            # that carry no meaning: axe-core skips a text made only of them
            # unless told to rate it too.
            "axe.run(document, {checks: {'color-contrast': {options: {ignoreUnicode: false}}}})"
            ".then(function (r) { done([named(r.violations), named(r.incomplete)]); },"
            " function (e) { done([['axe failed: ' + e], []]); });")
        return found

    def pdf_pages(self):
        printed = self.browser.execute_cdp_cmd("Page.printToPDF", {})
        pdf = base64.b64decode(printed["data"])
        return len(re.findall(rb"/Type\s*/Page[^s]", pdf))

    def status(self):
        return self.browser.find_element(By.ID, "status").text

    def keys(self, *keys):
        ActionChains(self.browser).send_keys(*keys).perform()

    def drop_down(self, i):
        return self.browser.find_elements(By.CSS_SELECTOR, "#screen g.drop[id^='menu-']")[i]

    def media(self, *features):
        self.browser.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                     {"features": [{"name": n, "value": v} for n, v in features]})

    def shot(self, selector="#screen"):
        """The pixels of the part of the window that the element covers."""
        box = self.browser.execute_script(
            "var r = document.querySelector(arguments[0]).getBoundingClientRect();"
            " return [r.left + scrollX, r.top + scrollY, Math.min(r.width, innerWidth), Math.min(r.height, innerHeight)];",
            selector)
        clip = dict(zip(("x", "y", "width", "height"), box), scale=1)
        data = self.browser.execute_cdp_cmd("Page.captureScreenshot", {"format": "png", "clip": clip})["data"]
        return png_pixels(base64.b64decode(data))[2]

    def texts_shown(self, shown):
        self.browser.execute_script(
            "var shown = arguments[0]; document.querySelectorAll('#screen text').forEach(function (t) {"
            " t.style.visibility = shown ? '' : 'hidden'; });", shown)

    def ax_nodes(self):
        """Chromium's own accessibility tree: the nodes it exposes, by id."""
        nodes = self.browser.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        return {n["nodeId"]: n for n in nodes if not n.get("ignored")}

    @staticmethod
    def ax(node, field):
        if field in ("role", "name", "description"):
            return node.get(field, {}).get("value")
        for p in node.get("properties", []):
            if p["name"] == field:
                return p["value"]
        return None

    def ax_text(self, nodes, node):
        """The texts under an accessibility node, as a screen reader reads them."""
        texts = [self.ax(node, "name")] if self.ax(node, "role") == "StaticText" else []
        for child in node.get("childIds", []):
            if child in nodes:
                texts += self.ax_text(nodes, nodes[child])
        return texts

    def title(self, i):
        return self.browser.find_elements(By.CSS_SELECTOR, ".title")[i]

    def expect_open(self, which):
        """which: the index of the one drop-down shown, or None."""
        for i in range(2):
            self.assertEqual(self.drop_down(i).is_displayed(), i == which, "drop-down %d" % i)

    def test_tab_reaches_the_bar_and_the_focus_roves(self):
        self.open("worked_example.txt")
        self.assertEqual(self.status(), FILE)
        self.assertIsNone(self.focused())
        self.keys(Keys.TAB)
        self.assertEqual(self.focused(), FILE[len("highlighted: "):])
        tab_stops = self.browser.execute_script(
            "return Array.prototype.map.call(document.querySelectorAll('[tabindex=\"0\"]'),"
            " function (e) { return e.getAttribute('data-status'); });")
        self.assertEqual(tab_stops, [FILE[len("highlighted: "):]])
        self.keys(Keys.RIGHT)
        self.assertEqual(self.focused(), HELP[len("highlighted: "):])
        self.keys(Keys.LEFT, Keys.DOWN)
        self.assertEqual(self.expanded(), ["true", None])  # Help has no items, nor a pop-up
        self.keys(Keys.TAB)  # leaves the page's menu, closed
        self.assertEqual(self.expanded(), ["false", None])
        self.expect_open(None)

    def test_keys_move_open_pick_and_close(self):
        self.open("worked_example.txt")
        self.keys(Keys.TAB)
        for key, status, shown in [
            (Keys.RIGHT, HELP, None),
            (Keys.RIGHT, FILE, None),  # round the bar
            (Keys.LEFT, HELP, None),
            (Keys.LEFT, FILE, None),
            (Keys.END, HELP, None),
            (Keys.HOME, FILE, None),
            (Keys.DOWN, "highlighted: " + OPEN, 0),
            (Keys.DOWN, "highlighted: " + QUIT, 0),
            (Keys.DOWN, "highlighted: " + OPEN, 0),  # round from the last item to the first
            (Keys.UP, "highlighted: " + QUIT, 0),  # and back
            (Keys.UP, "highlighted: " + OPEN, 0),
            (Keys.END, "highlighted: " + QUIT, 0),
            (Keys.HOME, "highlighted: " + OPEN, 0),
            (Keys.RIGHT, HELP, 1),  # along the bar, the drop-down follows
            (Keys.LEFT, FILE, 0),
            (Keys.ESCAPE, FILE, None),
            (Keys.UP, "highlighted: " + QUIT, 0),  # opens at the last item
            (Keys.ESCAPE, FILE, None),
            (Keys.ENTER, "highlighted: " + OPEN, 0),  # Enter on a title opens it
            (Keys.ENTER, "picked: " + OPEN, None),
            (Keys.SPACE, "highlighted: " + OPEN, 0),  # and so does Space
            (Keys.DOWN, "highlighted: " + QUIT, 0),
            (Keys.SPACE, "picked: " + QUIT, None),
            ("h", HELP, None),  # type-ahead on the bar
            ("F", FILE, None),
            ("x", FILE, None),  # no entry starts with it
            (Keys.DOWN, "highlighted: " + OPEN, 0),
            ("q", "highlighted: " + QUIT, 0),  # and in the drop-down
            ("o", "highlighted: " + OPEN, 0),
        ]:
            self.keys(key)
            self.assertEqual(self.status(), status, key)
            self.expect_open(shown)
            self.assertEqual(self.expanded(), ["true" if shown == 0 else "false", None])
            # The focus is where the highlight is; a pick takes it back to
            # the title.
            at = FILE if status.startswith("picked") else status
            self.assertEqual(self.focused(), at.split(": ", 1)[1], "%r then %s" % (key, status))

    def test_f10_goes_to_the_bar(self):
        self.open("worked_example.txt")
        self.browser.find_element(By.TAG_NAME, "body").click()
        self.keys(Keys.F10)
        self.assertEqual(self.focused(), FILE[len("highlighted: "):])

    def test_mouse_opens_picks_closes_and_highlights(self):
        self.open("worked_example.txt")
        self.title(1).click()
        self.expect_open(1)
        self.assertEqual(self.status(), HELP)
        self.browser.find_element(By.ID, "status").click()
        self.expect_open(None)
        self.title(0).click()
        self.expect_open(0)
        items = self.drop_down(0).find_elements(By.CSS_SELECTOR, ".item")
        self.assertEqual(len(items), 2)
        ActionChains(self.browser).move_to_element(items[1]).perform()
        self.assertEqual(self.status(), "highlighted: " + QUIT)
        self.assertIn("hl", items[1].get_attribute("class"))
        ActionChains(self.browser).move_to_element(self.title(1)).perform()
        self.assertEqual(self.status(), HELP)
        self.expect_open(1)  # an open drop-down follows the mouse along the bar
        self.title(0).click()  # the mouse on its way opened it, so the click closes it
        self.expect_open(None)
        self.title(0).click()
        self.drop_down(0).find_elements(By.CSS_SELECTOR, ".item")[0].click()
        self.assertEqual(self.status(), "picked: " + OPEN)
        self.expect_open(None)

    def test_screen_is_scaled_to_the_window(self):
        self.open("worked_example.txt")
        width = self.browser.execute_script(
            "return document.getElementById('screen').getBoundingClientRect().width / window.innerWidth")
        self.assertGreater(width, 0.9)
        self.assertLessEqual(width, 1.0)

    def test_overflow_is_red_and_warnings_are_listed(self):
        self.open("wide_bar.txt")
        red = self.title(7).find_elements(By.CSS_SELECTOR, "rect[fill='#ff0000']")
        self.assertEqual([(r.get_attribute("x"), r.get_attribute("width")) for r in red], [("320", "22")])
        warnings = [li.text for li in self.browser.find_elements(By.CSS_SELECTOR, "#warnings li")]
        self.assertEqual(warnings, [ISOLATE % os.path.join(FIXTURES, "wide_bar.txt") +
                                    ":8:1: warning: title \"Hhhh\" ends at x 342, past the bar's 320 [-Wbar-width]"])

    def test_the_highlight_rings_red_entries_too(self):
        self.open("wide_bar.txt")
        self.keys(Keys.TAB, Keys.END)
        self.assertIn("hhh_pull", self.status())
        # Hhhh's cell, 300 to 342 at y -1, half of it red, inside the ring.
        self.assertEqual(self.ring(), [300.5, -0.5, 41, 7])
        stroke = self.browser.execute_script(
            "return getComputedStyle(document.getElementById('ring')).stroke;")
        self.assertEqual(stroke, "rgb(0, 0, 0)")

    def test_file_names_as_written_menu_texts_as_the_host_shows_them(self):
        self.open("caf\u00e9.txt", b"Aaaa\nBbbb\nCccc\nDddd\nEeee\nFfff\nGggg\nCaf\x82\n")
        warnings = [li.text for li in self.browser.find_elements(By.CSS_SELECTOR, "#warnings li")]
        self.assertEqual(warnings, [ISOLATE % os.path.join(self.scratch.name, "caf\u00e9.txt") +
                                    ":8:1: warning: title \"Caf\u00e9\" ends at x 342, past the bar's 320 [-Wbar-width]"])

    def test_narrow_windows_wrap_and_never_scroll_sideways(self):
        self.browser.set_window_size(800, 600)
        self.open("long_item.txt", "File\n " + "w" * 2000 + "\nHelp\n")
        self.keys(Keys.TAB, Keys.DOWN)
        self.assertIn("w" * 100, self.status())
        sizes = self.browser.execute_script(
            "var s = document.getElementById('status'); return [document.documentElement.scrollWidth,"
            " window.innerWidth, s.getBoundingClientRect().height, parseFloat(getComputedStyle(s).lineHeight) ||"
            " parseFloat(getComputedStyle(s).fontSize)];")
        self.assertLessEqual(sizes[0], sizes[1], "the page scrolls sideways")
        self.assertGreater(sizes[2], 3 * sizes[3], "the status line wraps")
        # The drop-down is cut at the room past the screen, as on the sheet,
        # and the marker under the area says where it ends.
        notes = self.browser.find_element(By.ID, "notes-fil_pull")
        self.assertTrue(notes.is_displayed())
        self.assertEqual(notes.text, "\u2192 x 12010")
        self.keys(Keys.ESCAPE)
        self.assertFalse(notes.is_displayed())

    def test_dark_mode_around_the_screen(self):
        self.open("worked_example.txt")
        def colours():
            return self.browser.execute_script(
                "var b = getComputedStyle(document.body); var s = document.querySelector('#screen rect[fill=\"#0000aa\"]');"
                " return [b.backgroundColor, b.color, getComputedStyle(s).fill];")
        self.assertEqual(colours(), ["rgb(255, 255, 255)", "rgb(0, 0, 0)", "rgb(0, 0, 170)"])
        self.browser.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                     {"features": [{"name": "prefers-color-scheme", "value": "dark"}]})
        self.assertEqual(colours(), ["rgb(18, 18, 18)", "rgb(232, 232, 232)", "rgb(0, 0, 170)"])
        self.open("worked_example.txt", output=".svg")
        paper = self.browser.execute_script("return getComputedStyle(document.querySelector('.paper')).fill;")
        self.assertEqual(paper, "rgb(30, 30, 30)")

    def test_axe_core_finds_nothing(self):
        # Every text of the host's stands on an HTML box of its colour, so
        # axe-core computes each contrast, closed and with a drop-down open:
        # a text that runs past the screen's edge too, whose glyphs past it
        # are a span on the red box, and a text of symbols alone.
        for outline in ("worked_example.txt", "wide_bar.txt", "long_texts.txt", "empty.txt"):
            self.open(outline)
            for state in ("closed", "open"):
                if state == "open":
                    self.keys(Keys.TAB, Keys.DOWN)  # a drop-down open, an item focused
                self.assertEqual(self.axe(), [[], []], outline + ", " + state)

    def test_axe_core_reads_the_colours_drawn(self):
        # The HTML boxes under the texts are of the colours the rectangles
        # are drawn in, the highlight's and the open title's included, and
        # every text is of the colour it is drawn in.
        self.open("wide_bar.txt")
        self.keys(Keys.TAB, Keys.DOWN)
        mismatches = self.browser.execute_script(
            "var bad = [];"
            "document.querySelectorAll('#screen foreignObject:not(.strip)').forEach(function (f) {"
            " var r = f.previousElementSibling;"
            " if (getComputedStyle(f).backgroundColor !== getComputedStyle(r).fill) bad.push(f.outerHTML); });"
            "document.querySelectorAll('#screen text').forEach(function (t) {"
            " var s = getComputedStyle(t); if (s.color !== s.fill) bad.push(t.outerHTML); });"
            "return bad;")
        self.assertEqual(mismatches, [])
        boxes = self.browser.execute_script("return document.querySelectorAll('#screen foreignObject').length")
        self.assertGreater(boxes, 8)

    def test_prints_on_one_page(self):
        # The sheet of eight titles, three rows, and the page with its status.
        self.open("wide_bar.txt", output=".svg")
        self.assertEqual(self.pdf_pages(), 1)
        self.open("wide_bar.txt")
        self.assertEqual(self.pdf_pages(), 1)

    def test_the_script_runs_by_its_hash_alone(self):
        page = self.open("worked_example.txt").decode("utf-8")
        scripts = re.findall(r"<script>(.*?)</script>", page, re.S)
        self.assertEqual(len(scripts), 1)
        digest = base64.b64encode(hashlib.sha256(scripts[0].encode("utf-8")).digest()).decode()
        policy = self.browser.find_element(By.CSS_SELECTOR, "meta[http-equiv='Content-Security-Policy']")
        script_src = [p.strip() for p in policy.get_attribute("content").split(";") if "script-src" in p]
        self.assertEqual(script_src, ["script-src 'sha256-%s'" % digest])
        self.assertEqual(self.status(), FILE)  # it ran

    def test_fetches_nothing(self):
        page = self.open("wide_bar.txt")
        self.assertNotIn(b"://", page)
        policy = self.browser.find_element(By.CSS_SELECTOR, "meta[http-equiv='Content-Security-Policy']")
        self.assertIn("default-src 'none'", policy.get_attribute("content"))
        self.keys(Keys.DOWN)
        self.title(3).click()
        self.assertEqual(self.browser.execute_script("return performance.getEntriesByType('resource').length"), 0)
        # The page's own load is the one request the page made; the
        # browser's own pages log theirs too.
        events = [json.loads(entry["message"])["message"] for entry in self.browser.get_log("performance")]
        urls = [e["params"]["request"]["url"] for e in events
                if e["method"] == "Network.requestWillBeSent" and e["params"].get("documentURL") == self.url]
        self.assertEqual(urls, [self.url])

    def test_hover_with_no_drop_down_open_moves_no_focus(self):
        self.open("worked_example.txt")
        self.keys(Keys.TAB)
        ActionChains(self.browser).move_to_element(self.title(1)).perform()
        self.assertEqual(self.status(), HELP)  # the highlight follows the mouse
        self.assertEqual(self.focused(), FILE[len("highlighted: "):])
        self.expect_open(None)
        self.keys(Keys.RIGHT)  # the keys go on from the focus
        self.assertEqual(self.focused(), HELP[len("highlighted: "):])

    def test_a_second_script_keeps_the_entry_at_hand_across_a_reload(self):
        # What barview's live preview does when the outline changes: it
        # notes the entry at hand by its C name, reloads, and goes back.
        for name, keys, status, shown in [
                ("an item", (Keys.TAB, Keys.UP), "highlighted: " + QUIT, 0),
                ("a closed title", (Keys.TAB, Keys.RIGHT), HELP, None),
                ("an open title", (Keys.TAB, Keys.DOWN, Keys.UP, Keys.RIGHT, Keys.LEFT), FILE, 0)]:
            with self.subTest(name):
                self.open("worked_example.txt")
                self.keys(*keys)
                state = self.browser.execute_script("return barview.state();")
                self.browser.refresh()
                self.assertTrue(self.browser.execute_script("return barview.restore(arguments[0]);", state))
                self.assertEqual(self.status(), status)
                self.expect_open(shown)
                self.assertEqual(self.focused(), status.split(": ", 1)[1])
        self.assertFalse(self.browser.execute_script("return barview.restore({entry: 'gone_pull'});"))

    def test_type_ahead_passes_the_hot_key_marker(self):
        self.open("hot_keys.txt", "&File\n &Open\n Quit\n&&Help\nEdit\n")
        self.keys(Keys.TAB)
        for key, name in [("h", "&&Help"), ("e", "Edit"), ("f", "&File"), (Keys.DOWN, "&Open"), ("q", "Quit"),
                          ("o", "&Open")]:
            self.keys(key)
            label = self.browser.execute_script("return document.activeElement.getAttribute('aria-label')")
            self.assertEqual(label, name, key)

    def test_forced_colours_show_every_text(self):
        # Each text of the drawing changes pixels, on its box, in Windows'
        # light and dark high-contrast schemes as it does without them.
        def changed_by_texts():
            self.open("worked_example.txt")
            self.keys(Keys.TAB, Keys.DOWN)  # the bar's texts and a drop-down's
            shown = self.shot()
            self.texts_shown(False)
            hidden = self.shot()
            return sum(a != b for up, down in zip(shown, hidden) for a, b in zip(up, down))
        plain = changed_by_texts()
        self.assertGreater(plain, 300)
        for scheme in ("light", "dark"):
            with self.subTest(scheme):
                self.media(("forced-colors", "active"), ("prefers-color-scheme", scheme))
                self.assertGreater(changed_by_texts(), 0.9 * plain)
                self.texts_shown(True)
                system = self.browser.execute_script(
                    "var p = document.createElement('i'); document.body.append(p); return ['CanvasText', 'Highlight']"
                    ".map(function (c) { p.style.outlineColor = c; return getComputedStyle(p).outlineColor; });")
                # The host's colours stay, in a frame of the system's; the
                # frame takes the highlight's colour while the focus is in it.
                outline = "var s = getComputedStyle(document.getElementById('screen')); return [s.outlineStyle, s.outlineColor];"
                self.assertEqual(self.browser.execute_script(outline), ["solid", system[1]])
                self.browser.find_element(By.ID, "status").click()
                self.assertEqual(self.browser.execute_script(outline), ["solid", system[0]])
                blue = self.browser.execute_script(
                    "return getComputedStyle(document.querySelector('#screen rect[fill=\"#0000aa\"]')).fill;")
                self.assertEqual(blue, "rgb(0, 0, 170)")

    def pdf(self, **options):
        printed = self.browser.execute_cdp_cmd("Page.printToPDF", options)
        return base64.b64decode(printed["data"])

    def printed_colours(self, pdf):
        """How many pixels of the screen's blue, of red and of the highlight
        the PDF's first page shows, as Chromium's own viewer draws it."""
        path = os.path.join(self.scratch.name, "printed.pdf")
        with open(path, "wb") as f:
            f.write(pdf)
        self.browser.get("file://" + path)
        # The viewer draws the page some time after it loads, and may draw
        # it again sharper: what it shows counts once two looks agree.
        looks, deadline = [], time.monotonic() + 90
        while len(looks) < 2 or looks[-1] != looks[-2] or looks[-1][0] < 1000:
            self.assertLess(time.monotonic(), deadline, "the viewer never drew the page: %r" % looks[-3:])
            time.sleep(0.5)
            rows = png_pixels(self.browser.get_screenshot_as_png())[2]
            looks.append(tuple(sum(near(p, c) for row in rows for p in row) for c in (SCREEN_BLUE, RED, HIGHLIGHT)))
        return looks[-1]

    def test_prints_the_boxes_without_background_graphics(self):
        # Title1's drop-down open, its first item highlighted, most of it
        # red past the screen: a print without backgrounds, as Chromium
        # prints by default, keeps its colours as one with them does.
        printed = {}
        for backgrounds in (True, False):
            self.open("twenty_titles.txt")
            self.keys(Keys.TAB, Keys.RIGHT, Keys.DOWN)
            self.assertIn("Item 0 with", self.status())
            printed[backgrounds] = self.printed_colours(self.pdf(printBackground=backgrounds))
        with_them, without = printed[True], printed[False]
        self.assertGreater(with_them[1], 500)
        self.assertGreater(with_them[2], 100)
        for i, what in enumerate(("the screen", "red", "the highlight")):
            self.assertGreater(without[i], 0.9 * with_them[i], what)

    def test_prints_the_drawing_and_the_status_on_one_page(self):
        for outline, landscape in [("worked_example.txt", False), ("worked_example.txt", True),
                                   ("wide_bar.txt", True), ("six_titles.txt", True)]:
            with self.subTest(outline, landscape=landscape):
                self.open(outline)
                pdf = self.pdf(landscape=landscape)
                self.assertEqual(len(re.findall(rb"/Type\s*/Page[^s]", pdf)), 1)

    def test_the_focus_stays_in_view(self):
        titles = "".join(chr(97 + i % 26) + "\n" for i in range(481))
        items = "File\n" + "".join(" Item %d\n" % i for i in range(60)) + "Help\n"
        for name, outline, keys, seen in [
                ("the last of 481 titles", titles, (Keys.END,), "seen from x 11190, y 0"),
                ("and back to the first", titles, (Keys.END, Keys.HOME), ""),
                ("a title past the screen's edge within the room", open(os.path.join(FIXTURES, "wide_bar.txt")).read(),
                 (Keys.END,), ""),
                ("the last of 60 items", items, (Keys.UP,), "seen from x 0, y 249"),
                ("and round to the first", items, (Keys.UP, Keys.DOWN), "")]:
            # 800 x 600 at 200%, where the page scrolls too.
            for window in ((1200, 900, 1), (800, 600, 1), (800, 600, 2)):
                with self.subTest(name, window=window):
                    width, height, zoom = window
                    self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                        "width": width // zoom, "height": height // zoom, "deviceScaleFactor": zoom, "mobile": False})
                    self.open("in_view.txt", outline)
                    self.keys(Keys.TAB, *keys)
                    where = self.browser.execute_script(
                        "var a = document.activeElement, r = a.querySelector('rect').getBoundingClientRect();"
                        " var x = r.left + r.width / 2, y = r.top + r.height / 2, at = document.elementFromPoint(x, y);"
                        " return [x >= 0 && x < innerWidth && y >= 0 && y < innerHeight,"
                        " !!at && at.closest('.title, .item') === a, document.getElementById('seen-from').textContent];")
                    self.assertEqual(where, [True, True, seen])

    def test_the_ring_is_bolder_while_the_focus_is_in_the_menu(self):
        self.open("worked_example.txt")
        look = ("var s = getComputedStyle(document.getElementById('ring')), d = getComputedStyle(document.getElementById("
                "'ring-dash')); return [s.strokeWidth, d.stroke, d.strokeWidth, getComputedStyle(document.getElementById("
                "'screen')).outlineStyle];")
        away = ["1px", "none", "1px", "none"]
        self.assertEqual(self.browser.execute_script(look), away)
        self.keys(Keys.TAB)
        self.assertEqual(self.browser.execute_script(look), ["2px", "rgb(255, 255, 255)", "2px", "solid"])
        self.browser.find_element(By.TAG_NAME, "h1").click()
        self.assertEqual(self.browser.execute_script(look), away)

    def test_zoom_enlarges_the_drawing(self):
        # At 200% a window holds half as many CSS pixels, each two device
        # pixels wide.
        measure = ("var r = document.querySelector('#screen rect[fill=\"#0000aa\"]').getBoundingClientRect(),"
                   " s = document.getElementById('screen').getBoundingClientRect(),"
                   " t = document.getElementById('status').getBoundingClientRect(), e = document.documentElement;"
                   " return [r.width * devicePixelRatio, r.height * devicePixelRatio,"
                   " s.right + scrollX <= e.scrollWidth && t.bottom + scrollY <= e.scrollHeight, e.scrollWidth <= innerWidth];")
        for width, height in ((800, 600), (1280, 800)):
            with self.subTest(window=(width, height)):
                sizes = []
                for zoom in (1, 2):
                    self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                        "width": width // zoom, "height": height // zoom, "deviceScaleFactor": zoom, "mobile": False})
                    self.open("worked_example.txt")
                    sizes.append(self.browser.execute_script(measure))
                self.assertGreaterEqual(sizes[1][0], sizes[0][0])
                self.assertGreaterEqual(sizes[1][1], sizes[0][1])
                self.assertTrue(sizes[0][2] and sizes[1][2], "all of it within the page's scroll")
                self.assertTrue(sizes[0][3], "no sideways scroll at 100%")

    def test_the_accessibility_tree_holds_the_open_menu_alone(self):
        self.open("worked_example.txt")
        for name, keys, menus, items in [
                ("closed", (), [], ["File", "Help"]),
                ("File open", (Keys.TAB, Keys.DOWN), ["File"], ["File", "Help", "Open", "Quit"]),
                ("closed again", (Keys.ESCAPE,), [], ["File", "Help"]),
                ("Help open, which has no items", (Keys.RIGHT, Keys.DOWN), [], ["File", "Help"]),
                ("opened by a click", (Keys.ESCAPE,), ["File"], ["File", "Help", "Open", "Quit"]),
                ("closed by a click on its title", (), [], ["File", "Help"])]:
            with self.subTest(name):
                self.keys(*keys)
                if name.endswith("click") or name.endswith("title"):
                    self.title(0).click()
                nodes = self.ax_nodes()
                def named(role):
                    return [self.ax(n, "name") for n in nodes.values() if self.ax(n, "role") == role]
                self.assertEqual(named("menu"), menus)
                self.assertEqual(named("menuitem"), items)
                # File names its menu: the relation leads to the menu's node.
                file_title = next(n for n in nodes.values() if self.ax(n, "role") == "menuitem" and self.ax(n, "name") == "File")
                controls = self.ax(file_title, "controls")
                menu = [n["backendDOMNodeId"] for n in nodes.values() if self.ax(n, "role") == "menu"]
                self.assertEqual([r["backendDOMNodeId"] for r in controls["relatedNodes"]] if controls else [], menu)
        self.assertEqual(self.browser.execute_script(
            "return Array.prototype.map.call(document.querySelectorAll('.title'), function (t) {"
            " return t.getAttribute('aria-controls'); });"), ["menu-fil_pull", None])

    def test_an_entry_is_announced_once(self):
        # The entry at hand says its name and table entry as the focus
        # reaches it; the live status line announces only a pick.
        self.open("worked_example.txt")
        for keys, entry, said in [((Keys.TAB,), FILE, []), ((Keys.DOWN,), "highlighted: " + OPEN, []),
                                  ((Keys.DOWN,), "highlighted: " + QUIT, []),
                                  ((Keys.ENTER,), FILE, ["picked: " + QUIT]),
                                  ((Keys.RIGHT,), HELP, [])]:
            with self.subTest(keys=keys, entry=entry):
                self.keys(*keys)
                nodes = self.ax_nodes()
                focus = next(n for n in nodes.values()
                             if self.ax(n, "role") == "menuitem" and (self.ax(n, "focused") or {}).get("value"))
                described = entry.split(": ", 1)[1]
                self.assertTrue(self.ax(focus, "description").startswith(described))
                live = [n for n in nodes.values() if (self.ax(n, "live") or {}).get("value") not in (None, "off")]
                self.assertEqual(len(live), 1)
                self.assertEqual(self.ax_text(nodes, live[0]), said)

    def test_the_page_says_what_it_shows(self):
        outline = "Aaaa\nBbbb\nCccc\nDddd\nEeee\nFfff\nGggg\nHhhh\n"
        for name in ("menu.txt", "a<b&c>\".txt", "\u202eabc.txt", "\u05d0\u05d1.txt"):
            with self.subTest(name):
                self.open(name, outline)
                path = os.path.join(self.scratch.name, name)
                self.assertEqual(self.browser.title, ISOLATE % path + " \u2014 barview")
                # What follows the file name runs left to right whatever the
                # name holds: each character stands right of the one before.
                runs = self.browser.execute_script(
                    "return ['h1', '#warnings li'].map(function (s) {"
                    " var text = document.querySelector(s).firstChild, at = text.data.indexOf('\u2069') + 2, x = [];"
                    " for (var i = at; i < at + 8; i++) { var r = document.createRange(); r.setStart(text, i);"
                    " r.setEnd(text, i + 1); x.push(r.getBoundingClientRect().left); }"
                    " return x.every(function (v, i) { return i === 0 || v > x[i - 1]; }); });")
                self.assertEqual(runs, [True, True])
        note = self.browser.find_element(By.ID, "keys")
        self.assertTrue(note.is_displayed())
        for key in ("Tab", "Left and Right arrows", "Down and Up arrows", "Home and End", "Enter or Space", "Esc",
                    "typing a letter"):
            self.assertIn(key, note.text)


if __name__ == "__main__":
    lacking = missing()
    if lacking:
        print("missing: " + lacking)
        sys.exit(1 if os.environ.get("CI") == "true" else SKIPPED)
    result = unittest.main(argv=sys.argv[:1], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
