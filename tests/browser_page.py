"""barview's page in a real browser: Chromium, driven through chromedriver
by Selenium, opens the page from a file, is sent keys and clicks, and is
checked for what opens, what the status line says and what it fetched.

Usage: browser_page.py BARVIEW FIXTURES_DIR CHROMIUM CHROMEDRIVER
Exits 77 (skipped) when a tool is missing, except under CI=true.
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

SKIPPED = 77

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    webdriver = None

BARVIEW, FIXTURES, CHROMIUM, CHROMEDRIVER = (sys.argv[1:5] + [""] * 4)[:4]

FILE = "highlighted: fil_pull \u2014 File \u2014 x 6, y -1, w 42, h 8"
HELP = "highlighted: hel_pull \u2014 Help \u2014 x 48, y -1, w 42, h 8"
OPEN = "fil_ope_pull \u2014 Open \u2014 x 1, y 1, w 27, h 9"
QUIT = "fil_qui_pull \u2014 Quit \u2014 x 1, y 9, w 27, h 9"


def missing():
    """What this test needs and the machine lacks, if anything."""
    if webdriver is None:
        return "selenium for " + sys.executable
    for name, tool in (("barview", BARVIEW), ("chromium", CHROMIUM), ("chromedriver", CHROMEDRIVER)):
        if not tool or not os.access(tool, os.X_OK):
            return name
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

    def open(self, outline):
        page = os.path.join(self.scratch.name, outline.replace(".txt", ".html"))
        drawn = subprocess.run([BARVIEW, os.path.join(FIXTURES, outline), page], capture_output=True)
        self.assertEqual(drawn.returncode, 0, drawn.stderr)
        self.url = "file://" + page
        self.browser.get_log("performance")  # what came before this page
        self.browser.get(self.url)
        with open(page, "rb") as f:
            return f.read()

    def status(self):
        return self.browser.find_element(By.ID, "status").text

    def keys(self, *keys):
        ActionChains(self.browser).send_keys(*keys).perform()

    def drop_down(self, i):
        return self.browser.find_element(By.ID, "drop-%d" % i)

    def title(self, i):
        return self.browser.find_elements(By.CSS_SELECTOR, ".title")[i]

    def expect_open(self, which):
        """which: the index of the one drop-down shown, or None."""
        for i in range(2):
            self.assertEqual(self.drop_down(i).is_displayed(), i == which, "drop-down %d" % i)

    def test_keys_move_open_pick_and_close(self):
        self.open("worked_example.txt")
        self.assertEqual(self.status(), FILE)
        self.expect_open(None)
        for key, status, shown in [
            (Keys.RIGHT, HELP, None),
            (Keys.RIGHT, FILE, None),  # round the bar
            (Keys.LEFT, HELP, None),
            (Keys.LEFT, FILE, None),
            (Keys.DOWN, "highlighted: " + OPEN, 0),
            (Keys.DOWN, "highlighted: " + QUIT, 0),
            (Keys.DOWN, "highlighted: " + QUIT, 0),  # the last item stays
            (Keys.UP, "highlighted: " + OPEN, 0),
            (Keys.UP, FILE, 0),  # back on the title, still open
            (Keys.RIGHT, HELP, 1),  # along the bar, the drop-down follows
            (Keys.LEFT, FILE, 0),
            (Keys.ESCAPE, FILE, None),
            (Keys.DOWN, "highlighted: " + OPEN, 0),
            (Keys.DOWN, "highlighted: " + QUIT, 0),
            (Keys.ENTER, "picked: " + QUIT, None),
            (Keys.ENTER, "picked: " + FILE[len("highlighted: "):], None),
        ]:
            self.keys(key)
            self.assertEqual(self.status(), status)
            self.expect_open(shown)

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
        self.assertEqual(warnings, [os.path.join(FIXTURES, "wide_bar.txt") +
                                    ":8: warning: title \"Hhhh\" ends at x 342, past the bar's 320 [-Wbar-width]"])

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


if __name__ == "__main__":
    lacking = missing()
    if lacking:
        print("missing: " + lacking)
        sys.exit(1 if os.environ.get("CI") == "true" else SKIPPED)
    result = unittest.main(argv=sys.argv[:1], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
