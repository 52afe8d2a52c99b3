"""barview --serve in a real browser: Chromium, started by the page's own
launcher (browser_page.py), keeps the served page open while the outline
is saved in every way an editor saves; each save must give one redraw,
with the open menu, the entry at hand and the focus found again by their
C names, and the scroll kept; a failing outline shows its errors over the
last good drawing, and no script or connection breaks the page's content
policy.  It also measures the time from a save to its redraw.

Usage: browser_serve.py BARVIEW FIXTURES_DIR CHROMIUM CHROMEDRIVER AXE_DIR
(the launcher's arguments).  Exits 77 (skipped) when a tool is missing,
except under CI=true.
"""
import base64
import hashlib
import os
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_page  # noqa: E402  (the launcher reads the same arguments)

BARVIEW = browser_page.BARVIEW
# Generous: a redraw takes a few tenths of a second, a loaded machine may
# take many times that.
WAIT = 30

OUTLINE = "File\n    Open\n    Quit\nEdit\n    Copy\n    Paste\nHelp\n    About\n"

# Every breach of the policy and every error on the console, kept across
# the reloads of the tab; installed before any script of the page runs.
RECORDER = """
(function () {
  function keep(what) {
    var all = JSON.parse(sessionStorage.getItem('breaches') || '[]');
    all.push(what);
    sessionStorage.setItem('breaches', JSON.stringify(all));
  }
  document.addEventListener('securitypolicyviolation', function (e) {
    keep('policy: ' + e.violatedDirective + ' ' + e.blockedURI);
  });
  window.addEventListener('error', function (e) { keep('error: ' + e.message); });
})();
"""

# The ways an editor saves: each writes text over the outline at path.
def rename_over(path, text):
    with open(path + ".new", "wb") as f:
        f.write(text.encode())
    os.replace(path + ".new", path)


def in_place_in_two_parts(path, text):
    data = text.encode()
    with open(path, "r+b") as f:
        f.write(data[: len(data) // 2])
        f.flush()
        f.write(data[len(data) // 2:])
        f.truncate()


def truncate_then_write(path, text):
    os.truncate(path, 0)
    with open(path, "r+b") as f:
        f.write(text.encode())


def delete_then_new_file(path, text):
    os.remove(path)
    with open(path, "wb") as f:
        f.write(text.encode())


SAVES = [rename_over, in_place_in_two_parts, truncate_then_write, delete_then_new_file]


class Server:
    def __init__(self, folder, outline_text, *options):
        self.outline = os.path.join(folder, "menu.txt")
        with open(self.outline, "wb") as f:
            f.write(outline_text.encode())
        self.out = open(os.path.join(folder, "serve.out"), "w+b")
        self.err = open(os.path.join(folder, "serve.err"), "w+b")
        self.process = subprocess.Popen([BARVIEW, "--serve", "--port", "0"] + list(options) + ["menu.txt"],
                                        cwd=folder, stdin=subprocess.DEVNULL, stdout=self.out, stderr=self.err)
        deadline = time.monotonic() + WAIT
        first = ""
        while time.monotonic() < deadline and "\n" not in first:
            with open(self.out.name) as f:
                first = f.read()
            time.sleep(0.02)
        self.url = first.split("\n")[0]
        assert re.fullmatch(r"http://127\.0\.0\.1:\d+/", self.url), first

    def stop(self):
        self.process.send_signal(signal.SIGINT)
        status = self.process.wait(WAIT)
        self.out.close()
        self.err.close()
        return status


class LivePreview(unittest.TestCase):
    delays = []

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.browser = browser_page.start_browser(os.path.join(cls.scratch.name, "profile"))
        cls.browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": RECORDER})

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.scratch.cleanup()
        if cls.delays:
            print("\nsave to redraw: median %.0f ms over %d saves (%.0f to %.0f ms)" % (
                statistics.median(cls.delays) * 1000, len(cls.delays), min(cls.delays) * 1000,
                max(cls.delays) * 1000), file=sys.stderr)

    def setUp(self):
        self.folder = tempfile.mkdtemp(dir=self.scratch.name)
        self.server = None

    def tearDown(self):
        if self.server:
            self.assertEqual(self.server.stop(), -signal.SIGINT)
        self.assertEqual(self.js("return sessionStorage.getItem('breaches')"), None)
        self.browser.set_window_size(1200, 900)

    def serve(self, text, *options):
        self.server = Server(self.folder, text, *options)
        self.browser.get(self.server.url)
        self.wait_for(lambda: self.js("return document.getElementById('live') && 1"))
        return self.server

    def js(self, script):
        return self.browser.execute_script(script)

    def wait_for(self, condition):
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            try:
                found = condition()
                if found:
                    return found
            except Exception:  # the page is being reloaded
                pass
            time.sleep(0.01)
        self.fail("waited %d s in vain" % WAIT)

    def state(self):
        """The page as the tests read it: which redraw, of which drawing,
        what is open, at hand and focused, by C name, and the banner."""
        return self.js("""
            function cname(el) { return el && el.id.indexOf('entry-') === 0 ? el.id.slice(6) : null; }
            // The file names stand in bidirectional isolates, as on the written page.
            var a = document.activeElement, banner = document.getElementById('live-errors');
            return { redraws: document.documentElement.getAttribute('data-redraws'),
                     generation: document.getElementById('live').getAttribute('data-generation'),
                     open: cname(document.querySelector('.title.open')), at: cname(document.querySelector('.hl')),
                     focus: a && a.closest && a.closest('#screen') ? cname(a) : null,
                     titles: Array.prototype.map.call(document.querySelectorAll('.title'), cname),
                     banner: banner ? banner.getAttribute('role') + ': ' +
                                      banner.textContent.replace(/[\u2068\u2069]/g, '') : null,
                     warnings: document.getElementById('warnings').textContent.replace(/[\u2068\u2069]/g, ''),
                     scroll: window.scrollY };""")

    def save(self, how, text):
        """Saves, waits for the one redraw it gives, and gives the state."""
        before = self.state()
        start = time.monotonic()
        how(self.server.outline, text)
        redraws = str(int(before["redraws"]) + 1)
        after = self.wait_for(lambda: self.js(
            "return document.documentElement.getAttribute('data-redraws') === '%s' && "
            "document.getElementById('live') && 1" % redraws) and self.state())
        self.delays.append(time.monotonic() - start)
        return before, after

    def test_each_kind_of_save_redraws_once_keeping_the_place_by_name(self):
        self.serve(OUTLINE)
        titles = self.browser.find_elements(browser_page.By.CSS_SELECTOR, ".title")
        titles[1].click()  # Edit opens
        browser_page.ActionChains(self.browser).send_keys(browser_page.Keys.DOWN, browser_page.Keys.DOWN).perform()
        start = self.state()
        self.assertEqual((start["open"], start["at"], start["focus"]), ("edi_pull", "edi_pas_pull", "edi_pas_pull"))
        # A title above the open menu, an item before the one at hand,
        # another title first, and the first one gone.
        texts = [
            "File\n    Open\n    Quit\nTools\n    Sort\n" + OUTLINE.split("Quit\n", 1)[1],
            "File\n    Open\n    Quit\nTools\n    Sort\nEdit\n    Cut\n    Copy\n    Paste\nHelp\n    About\n",
            "Atop\n    Up\nFile\n    Open\n    Quit\nTools\n    Sort\nEdit\n    Cut\n    Copy\n    Paste\nHelp\n",
            "Atop\n    Up\nFile\n    Open\n    Quit\nEdit\n    Cut\n    Copy\n    Paste\nHelp\n",
        ]
        for how, text in zip(SAVES, texts):
            with self.subTest(how.__name__):
                before, after = self.save(how, text)
                # One drawing a save: an extra one in between (a part of the
                # file, an error while it was missing) would count.
                self.assertEqual(int(after["generation"]), int(before["generation"]) + 1)
                self.assertIsNone(after["banner"])
                self.assertEqual((after["open"], after["at"], after["focus"]),
                                 ("edi_pull", "edi_pas_pull", "edi_pas_pull"))
        self.assertEqual(self.state()["titles"], ["ato_pull", "fil_pull", "edi_pull", "hel_pull"])
        # The place found again is the page's own: its keys go on from it.
        browser_page.ActionChains(self.browser).send_keys(browser_page.Keys.UP).perform()
        self.assertEqual(self.state()["at"], "edi_cop_pull")

    def test_the_scroll_is_kept(self):
        many = "File\n    Open\n" + "".join("Title%d\n    Item\n" % i for i in range(60))
        self.serve(many)
        self.browser.set_window_size(800, 500)
        self.js("window.scrollTo(0, document.body.scrollHeight)")
        scroll = self.wait_for(lambda: self.state()["scroll"])
        self.assertGreater(scroll, 100)
        _, after = self.save(rename_over, many.replace("Item", "Entry"))
        self.assertEqual(after["scroll"], scroll)

    def test_an_error_shows_over_the_last_good_drawing_until_fixed(self):
        self.serve(OUTLINE, "-Werror")
        self.browser.find_elements(browser_page.By.CSS_SELECTOR, ".title")[2].click()  # Help
        # A blank item, a warning made an error by -Werror.
        failing = OUTLINE.replace("    Copy\n", "    Copy\n\n")
        before, after = self.save(rename_over, failing)
        self.assertRegex(after["banner"], r"^alert: The outline fails; below is its last good drawing:\n"
                                          r"menu\.txt:6:1: error: a blank line makes an empty item "
                                          r"\[-Werror=empty-item\]")
        self.assertEqual(after["titles"], before["titles"])  # the last good drawing
        self.assertEqual((after["open"], after["focus"]), ("hel_pull", "hel_pull"))
        # Fixed, with a new title: the banner goes, the new drawing comes.
        _, fixed = self.save(truncate_then_write, OUTLINE + "More\n    Item\n")
        self.assertIsNone(fixed["banner"])
        self.assertEqual(fixed["titles"], ["fil_pull", "edi_pull", "hel_pull", "mor_pull"])
        self.assertEqual(fixed["open"], "hel_pull")

    def test_a_first_run_that_fails_serves_its_error_and_recovers(self):
        self.serve("Bar-that-is-far-too-long-for-the-screen-of-three-hundred-and-twenty-pixels\n    Item\n",
                   "-Werror=bar-width")
        first = self.state()
        self.assertRegex(first["banner"], r"^alert: The outline fails, and nothing is drawn yet:\n"
                                          r"menu\.txt:1:1: error: title .* \[-Werror=bar-width\]")
        self.assertEqual(first["titles"], [])
        _, fixed = self.save(delete_then_new_file, OUTLINE)
        self.assertIsNone(fixed["banner"])
        self.assertEqual(fixed["titles"], ["fil_pull", "edi_pull", "hel_pull"])

    def test_warnings_show_as_on_the_written_page_which_stays_as_it_was(self):
        text = "File\n    Open\n\n    Quit\n"
        self.serve(text)
        written = os.path.join(self.folder, "menu.html")
        drawn = subprocess.run([BARVIEW, "menu.txt", "menu.html"], cwd=self.folder, capture_output=True)
        self.assertEqual(drawn.returncode, 0, drawn.stderr)
        with open(written, "rb") as f:
            page = f.read().decode("utf-8")
        # The written page has no live script, nor a connection to allow.
        self.assertEqual(len(re.findall(r"<script>", page)), 1)
        self.assertNotIn("connect-src", page)
        self.assertNotIn("EventSource", page)
        served = self.js("return document.documentElement.outerHTML")
        served_warnings = self.state()["warnings"]
        self.assertIn("menu.txt:3:1: warning: a blank line makes an empty item [-Wempty-item]", served_warnings)
        self.browser.get("file://" + written)
        self.assertEqual(self.js("return document.getElementById('warnings').textContent")
                         .replace("\u2068", "").replace("\u2069", ""), served_warnings)
        self.browser.get(self.server.url)  # the server's page again, for the checks at the end
        self.assertIn("data-generation", served)

    def test_the_live_script_runs_by_its_hash(self):
        self.serve(OUTLINE)
        page = self.js("return document.documentElement.outerHTML")
        scripts = re.findall(r"<script>(.*?)</script>", page, re.S)
        self.assertEqual(len(scripts), 2)
        policy = self.browser.find_element(browser_page.By.CSS_SELECTOR,
                                           "meta[http-equiv='Content-Security-Policy']").get_attribute("content")
        directives = [p.strip() for p in policy.split(";")]
        digests = ["'sha256-%s'" % base64.b64encode(hashlib.sha256(s.encode()).digest()).decode() for s in scripts]
        self.assertIn("script-src " + " ".join(digests), directives)
        self.assertIn("connect-src 'self'", directives)
        self.assertIn("default-src 'none'", directives)
        self.assertEqual(self.state()["redraws"], "0")  # it ran


if __name__ == "__main__":
    lacking = browser_page.missing()
    if lacking:
        print("missing: " + lacking)
        sys.exit(1 if os.environ.get("CI") == "true" else browser_page.SKIPPED)
    result = unittest.main(argv=sys.argv[:1], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
