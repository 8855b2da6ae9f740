#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""rivelta-play's page in a real headless browser (Debian's chromium through
chromedriver): it loads, shows the state in words and the 32 lamps, a click
on Stop stops the player and Play plays again, at a phone's and a
desktop's size, light and dark; with a password it asks for it first.
Screenshots go to the folder given, for a person to look at.

The last test runs the real rivelta-play with a pattern and the recording
test plugin: the page's Stop stops it and the plugin is sent the dark row.

Usage: tst_web_page.py WEB_PAGE_SERVER SCREENSHOT_DIR [RIVELTA_PLAY RECORDER_PLUGIN]
"""
import json
import os
import socket
import struct
import subprocess
import sys
import tempfile
import unittest
import urllib.request
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions as EC
from selenium.webdriver.support.ui import WebDriverWait

SERVER = sys.argv[1] if len(sys.argv) > 1 else ''
SHOTS = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp()
PLAYER = sys.argv[3] if len(sys.argv) > 3 else ''
RECORDER = sys.argv[4] if len(sys.argv) > 4 else ''
PHONE = (375, 667)
DESKTOP = (1280, 800)
WAIT = 15


class PageServer:
    """The test's web server over a fake player, on 127.0.0.1."""

    def __init__(self, password=None):
        args = [SERVER] + (['--password', password] if password else [])
        self.process = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline().split()
        assert line and line[0] == 'port', line
        self.url = 'http://127.0.0.1:%s/' % line[1]

    def status(self, token=None):
        request = urllib.request.Request(self.url + 'api/status')
        if token:
            request.add_header('X-Rivelta-Token', token)
        with urllib.request.urlopen(request, timeout=10) as answer:
            return json.load(answer)

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=10)


def png(width, height, rgb):
    """A PNG of one colour."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    raw = b''.join(b'\0' + bytes(rgb) * width for _ in range(height))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


class RealPlayer:
    """rivelta-play itself: a three-row chase through the recording plugin
    (channel 1 lit on every row when steady), its page on 127.0.0.1, its
    settings in a folder of its own; with a rig of one red lamp on channel 1
    over a grey picture when asked."""

    def __init__(self, steady=False, rig=False):
        self.folder = tempfile.mkdtemp(prefix='rivelta-web-')
        pattern = os.path.join(self.folder, 'chase.LTP')
        # The channels' row (all on), three steps, the trailing row, the loop.
        # (A pattern line begins with 0 or 1; 1 lights a lamp fully.)
        steps = [(b'0' * i + b'1').ljust(32, b'0') for i in range(3)]
        if steady:
            steps = [b'1' + step[1:] for step in steps]
        rows = [b'1' * 32] + steps + [b'0' * 32]
        with open(pattern, 'wb') as f:
            f.write(b'\r\n'.join(rows) + b'\r\n*Start=1\r\n*Stop=3\r\n')
        extra = []
        if rig:
            with open(os.path.join(self.folder, 'house.png'), 'wb') as f:
                f.write(png(160, 90, (90, 90, 90)))
            with open(os.path.join(self.folder, 'house.rvrig'), 'w') as f:
                json.dump({'format': 'rivelta-rig', 'version': 1, 'picture': 'house.png',
                           'lamps': [{'channel': 1, 'name': 'roof', 'x': 0.25, 'y': 0.5,
                                      'colour': '#FF0000', 'shape': 'dot', 'size': 0.3}]}, f)
            extra = ['--rig', os.path.join(self.folder, 'house.rvrig')]
        with socket.socket() as s:
            s.bind(('127.0.0.1', 0))
            port = s.getsockname()[1]
        self.log = os.path.join(self.folder, 'recorder.log')
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(self.folder, 'config'),
                   RIVELTA_RECORDER_LOG=self.log)
        self.process = subprocess.Popen(
            [PLAYER, pattern, '-p', RECORDER, '--interval', '100', '--web', '127.0.0.1:%d' % port] + extra,
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        lines = []
        while not any('web page on http://127.0.0.1:' in l for l in lines) and len(lines) < 20:
            line = self.process.stderr.readline()
            assert line, lines  # the player ended
            lines.append(line)
        self.url = 'http://127.0.0.1:%d/' % port

    def status(self):
        with urllib.request.urlopen(self.url + 'api/status', timeout=10) as answer:
            return json.load(answer)

    def recorded(self):
        with open(self.log) as f:
            return f.read().splitlines()

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=20)
        self.process.stderr.close()


def browser():
    options = webdriver.ChromeOptions()
    options.binary_location = '/usr/bin/chromium'
    for flag in ('--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--disable-dev-shm-usage', '--hide-scrollbars',
                 '--user-data-dir=' + tempfile.mkdtemp(prefix='rivelta-chromium-')):
        options.add_argument(flag)
    options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
    return webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)


def emulate(driver, size, dark):
    """The page's own size, whatever the window's frame takes, and the scheme."""
    driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
        'width': size[0], 'height': size[1], 'deviceScaleFactor': 1, 'mobile': size == PHONE})
    driver.execute_cdp_cmd('Emulation.setEmulatedMedia', {
        'features': [{'name': 'prefers-color-scheme', 'value': 'dark' if dark else 'light'}]})


def text_is(element_id, text):
    return EC.text_to_be_present_in_element((By.ID, element_id), text)


class PageTest(unittest.TestCase):
    """One browser for every test (it is slow to start), a server each."""

    @classmethod
    def setUpClass(cls):
        cls.driver = browser()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def setUp(self):
        self.server = None

    def tearDown(self):
        self.driver.get('about:blank')
        self.driver.get_log('browser')
        if self.server:
            self.server.close()

    def open(self, size, dark=False, password=None):
        self.server = PageServer(password)
        emulate(self.driver, size, dark)
        self.driver.get(self.server.url)
        self.wait = WebDriverWait(self.driver, WAIT)

    def shot(self, name):
        os.makedirs(SHOTS, exist_ok=True)
        self.driver.save_screenshot(os.path.join(SHOTS, name + '.png'))

    def assert_fits(self):
        """Nothing sticks out sideways, every button is big enough to tap."""
        width = self.driver.execute_script('return document.documentElement.scrollWidth')
        inner = self.driver.execute_script('return window.innerWidth')
        self.assertLessEqual(width, inner)
        for button in self.driver.find_elements(By.CSS_SELECTOR, 'button'):
            if button.is_displayed():
                self.assertGreaterEqual(button.size['height'], 44, button.text)
                self.assertLessEqual(button.location['x'] + button.size['width'], inner, button.text)

    def assert_no_console_errors(self):
        errors = [e for e in self.driver.get_log('browser') if e['level'] == 'SEVERE']
        self.assertEqual(errors, [])

    def stop_and_play(self, size_name):
        d = self.driver
        self.wait.until(text_is('state', 'Playing'))
        self.wait.until(text_is('connection', 'Live'))
        self.assertIn('Evening', d.find_element(By.ID, 'what').text)
        self.assertEqual(len(d.find_elements(By.CSS_SELECTOR, '#lamps .lamp')), 32)
        self.wait.until(lambda _: d.find_elements(By.CSS_SELECTOR, '#lamps .lamp.on'))
        self.assertIn('Late', d.find_element(By.ID, 'schedule').text)
        self.assertIn('Next: Late', d.find_element(By.ID, 'next').text)
        self.assertTrue(d.find_element(By.ID, 'song').is_displayed())
        self.assert_fits()
        self.shot(size_name + '-playing')

        d.find_element(By.ID, 'stop').click()
        self.wait.until(text_is('state', 'Stopped'))
        self.assertEqual(self.server.status(self.token())['state'], 'stopped')
        self.assertEqual(d.find_elements(By.CSS_SELECTOR, '#lamps .lamp.on'), [])
        self.shot(size_name + '-stopped')

        d.find_element(By.CSS_SELECTOR, '#play-form button').click()
        self.wait.until(text_is('state', 'Playing'))
        self.assert_no_console_errors()

    @unittest.skipUnless(PLAYER and RECORDER, 'no player given')
    def test_real_player_stops(self):
        player = RealPlayer()
        try:
            emulate(self.driver, PHONE, False)
            self.driver.get(player.url)
            self.wait = WebDriverWait(self.driver, WAIT)
            d = self.driver
            self.wait.until(text_is('state', 'Playing'))
            self.assertIn('chase.LTP', d.find_element(By.ID, 'what').text)
            self.wait.until(lambda _: d.find_elements(By.CSS_SELECTOR, '#lamps .lamp.on'))
            d.find_element(By.ID, 'stop').click()
            self.wait.until(text_is('state', 'Stopped'))
            self.assertEqual(player.status()['state'], 'stopped')
            self.assertEqual(d.find_elements(By.CSS_SELECTOR, '#lamps .lamp.on'), [])
            # The plugin's last frame is the dark one, and no step follows it.
            sent = len(player.recorded())
            self.assertTrue(player.recorded()[-1].endswith(' 0'), player.recorded()[-3:])
            self.driver.execute_script('return new Promise(r => setTimeout(r, 500))')
            self.assertEqual(len(player.recorded()), sent)
            self.shot('real-player-stopped')
            self.assertEqual(player.process.poll(), None)  # the player stays
            self.assert_no_console_errors()
        finally:
            player.close()
        self.assertEqual(player.process.returncode, 0)

    def rig_pixel(self, x, y):
        """The colour drawn at (x, y), fractions of the rig's picture."""
        return self.driver.execute_script(
            "const c = document.getElementById('rig');"
            "const p = c.getContext('2d').getImageData(Math.round(arguments[0] * c.width),"
            " Math.round(arguments[1] * c.height), 1, 1).data; return [p[0], p[1], p[2]];", x, y)

    @unittest.skipUnless(PLAYER and RECORDER, 'no player given')
    def test_real_player_draws_its_rig(self):
        player = RealPlayer(steady=True, rig=True)
        try:
            emulate(self.driver, PHONE, False)
            self.driver.get(player.url)
            self.wait = WebDriverWait(self.driver, WAIT)
            d = self.driver
            self.wait.until(text_is('state', 'Playing'))
            self.wait.until(EC.visibility_of_element_located((By.ID, 'rig')))
            self.assertFalse(d.find_element(By.ID, 'lamps').is_displayed())
            self.assertIn('1 roof', d.find_element(By.ID, 'rig').get_attribute('title'))
            # The lamp lit red over the picture; the picture grey beside it.
            self.wait.until(lambda _: self.rig_pixel(0.25, 0.5)[0] > 200)
            self.assertEqual(self.rig_pixel(0.8, 0.5), [90, 90, 90])
            self.assert_fits()
            self.shot('real-player-rig-playing')
            d.find_element(By.ID, 'stop-hard').click()
            self.wait.until(text_is('state', 'Stopped'))
            self.wait.until(lambda _: self.rig_pixel(0.25, 0.5)[0] < 80)
            self.shot('real-player-rig-stopped')
            self.assert_no_console_errors()
        finally:
            player.close()

    def token(self):
        return self.driver.execute_script("return sessionStorage.getItem('rivelta-token')")

    def test_phone(self):
        self.open(PHONE)
        self.stop_and_play('phone')

    def test_desktop(self):
        self.open(DESKTOP)
        self.stop_and_play('desktop')

    def test_dark_phone(self):
        self.open(PHONE, dark=True)
        self.wait.until(text_is('state', 'Playing'))
        background = self.driver.execute_script(
            'return getComputedStyle(document.body).backgroundColor')
        self.assertEqual(background, 'rgb(18, 18, 18)')
        self.shot('phone-dark')

    def test_schedule_switch(self):
        self.open(DESKTOP)
        self.wait.until(text_is('state', 'Playing'))
        boxes = self.driver.find_elements(By.CSS_SELECTOR, '#schedule input[type=checkbox]')
        self.assertEqual([b.is_selected() for b in boxes], [True, False])
        boxes[1].click()
        self.wait.until(text_is('message', 'Entry enabled'))
        self.assertTrue(self.server.status(self.token())['schedule'][1]['enabled'])

    def test_password_first(self):
        self.open(PHONE, password='lamps on the roof')
        d = self.driver
        self.wait.until(EC.visibility_of_element_located((By.ID, 'password')))
        self.assertFalse(d.find_element(By.ID, 'player').is_displayed())
        d.find_element(By.ID, 'password').send_keys('lamps on the wall')
        d.find_element(By.CSS_SELECTOR, '#login-form button').click()
        self.wait.until(text_is('login-error', 'wrong password'))
        self.shot('phone-password')
        d.find_element(By.ID, 'password').clear()
        d.find_element(By.ID, 'password').send_keys('lamps on the roof')
        d.find_element(By.CSS_SELECTOR, '#login-form button').click()
        self.wait.until(text_is('state', 'Playing'))
        self.assertFalse(d.find_element(By.ID, 'login').is_displayed())


if __name__ == '__main__':
    unittest.main(argv=[sys.argv[0], '-v'])
