#!/usr/bin/env python3
"""The real program on a real X server (Xvfb) with a window manager (openbox), driven by real
mouse clicks and key presses (xdotool): log in, create a farm with a field, save, open every
screen from the menu, print a report to PDF, restart and find it all again. Widgets are found
by caption, accessible name or object name through the program's widget map
(RAVELTA_WIDGET_MAP), so the layout of a screen may change freely.

Usage: e2e_test.py PATH/TO/ravelta   (exit 0 passed, 1 failed, 77 skipped: no Xvfb/openbox)
Prints the measured times (start to the login panel, first opening of each screen)."""
import json
import re
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SCREEN_W, SCREEN_H = 1366, 768
FARM = "Gospodarstwo Testowe"
CROP = "Kukurydza na ziarno"
MENU = ["Dane wejściowe", "Plan nawożenia azotem", "Maksymalna dawka azotu", "Plan nawożenia N P K Mg CaO S",
        "Ewidencja nawożenia", "Bilans N P K Mg Psat", "Wapnowanie", "Nawożenie mikroelementami", "Dobór nawozów",
        "Wiedza", "Kontakt z Doradcą"]


class Failed(Exception):
    pass


def now_ms():
    return int(time.monotonic() * 1000)


class Desktop:
    """Xvfb on a free display and openbox on it."""

    def __init__(self, work):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24",
                                      "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        if not number.strip():
            raise Failed("Xvfb nie wystartował")
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, cwd=work)
        wait_for(lambda: b"window id" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                                           capture_output=True).stdout, "openbox", 15)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, stderr=subprocess.DEVNULL)

    def close(self):
        for p in (self.openbox, self.xvfb):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()


def wait_for(condition, what, timeout=15.0):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failed(f"nie doczekano się: {what}")
        time.sleep(0.05)


class App:
    def __init__(self, desktop, exe, db, work, env):
        self.desktop = desktop
        self.map = os.path.join(work, "widgets.json")
        if os.path.exists(self.map):
            os.remove(self.map)
        self.started_ms = now_ms()
        self.proc = subprocess.Popen([exe, "--db", db], env=dict(env, RAVELTA_WIDGET_MAP=self.map), cwd=work,
                                     stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "ravelta.log"), "ab"))
        self.outside = []  # windows ever seen outside the screen
        self.boxes = []    # texts of every message box seen

    def snapshot(self):
        if self.proc.poll() is not None:
            raise Failed(f"program zakończył się (kod {self.proc.returncode})")
        try:
            with open(self.map, encoding="utf-8") as f:
                data = json.load(f)
        except (OSError, ValueError):
            return []
        for w in data["windows"]:
            x, y, width, height = w["frame"]
            if w["class"] not in ("QMenu", "QComboBoxPrivateContainer") and (
                    x < 0 or y < 0 or x + width > SCREEN_W or y + height > SCREEN_H):
                entry = f'{w["title"] or w["class"]} {w["frame"]}'
                if entry not in self.outside:
                    self.outside.append(entry)
        return data["windows"]

    def window(self, title_start, timeout=15.0):
        def find():
            for w in self.snapshot():
                if w["title"].startswith(title_start) and w["class"] != "QMessageBox":
                    return w
            return None
        return wait_for(find, f"okno „{title_start}”", timeout)

    def item(self, window_title, key, timeout=15.0, enabled=True):
        def find():
            # An object name or accessible name before a caption: the label "Rolnik" is not the field.
            for field in ("name", "accessible", "text"):
                for w in self.snapshot():
                    if not w["title"].startswith(window_title):
                        continue
                    for i in w["items"]:
                        if i[field] == key and (i["enabled"] or not enabled):
                            return i
            return None
        return wait_for(find, f"„{key}” w oknie „{window_title}”", timeout)

    def click(self, item):
        x, y, w, h = item["rect"]
        self.desktop.xdotool("mousemove", "--sync", str(x + w // 2), str(y + h // 2), "click", "1")

    def click_on(self, window_title, key):
        item = self.item(window_title, key)
        window = next(w for w in self.snapshot() if w["title"].startswith(window_title))
        active = subprocess.run(["xdotool", "getactivewindow", "getwindowname"], env=self.desktop.env,
                                capture_output=True, text=True).stdout.strip()
        if active != window["title"] and window["class"] not in ("QMessageBox", "QFileDialog"):
            # As a user brings a window forward from the task bar before clicking in it.
            found = subprocess.run(["xdotool", "search", "--name", "^" + re.escape(window["title"]) + "$"],
                                   env=self.desktop.env, capture_output=True, text=True).stdout.split()
            if found:
                self.desktop.xdotool("windowactivate", "--sync", found[0])
        self.click(item)

    def type(self, text):
        self.desktop.xdotool("type", "--delay", "15", text)

    def key(self, *keys):
        self.desktop.xdotool("key", *keys)

    def fill(self, window_title, key, text):
        self.click_on(window_title, key)
        self.key("ctrl+a")
        self.type(text)
        self.key("Tab")
        wait_for(lambda: self.item(window_title, key)["text"] == text, f"„{text}” w polu „{key}”", 5)

    def message_boxes(self):
        return [w for w in self.snapshot() if w["class"] == "QMessageBox"]

    def answer_boxes(self, button="OK", settle_ms=400):
        """Closes every message box that shows up until none has for settle_ms; returns their texts."""
        seen = []
        quiet_since = now_ms()
        while now_ms() - quiet_since < settle_ms:
            boxes = self.message_boxes()
            if not boxes:
                time.sleep(0.05)
                continue
            box = boxes[0]
            text = " ".join(i["text"] for i in box["items"] if i["class"] == "QLabel" and i["text"])
            seen.append(text)
            buttons = [i for i in box["items"] if i["class"] == "QPushButton"]
            chosen = next((b for b in buttons if b["text"].replace("&", "") == button), buttons[0])
            self.click(chosen)
            wait_for(lambda: all(b["frame"] != box["frame"] or b["items"] != box["items"] for b in self.message_boxes()),
                     "zamknięcie komunikatu", 10)
            quiet_since = now_ms()
        self.boxes += seen
        return seen

    def painted_ms(self, title_start):
        return wait_for(lambda: next((w["painted_ms"] for w in self.snapshot()
                                      if w["title"].startswith(title_start) and w["painted_ms"] > 0), None),
                        f"narysowanie „{title_start}”")

    def quit(self):
        self.click_on("RAVELTA ver", "X")
        try:
            self.proc.wait(15)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Failed("program nie zakończył się po „X”")


def close_with_escape(app, title_start):
    """Escape closes a screen as its "←" does (screens float above the main screen, so each is
    closed before the next is opened from the menu)."""
    title = app.window(title_start)["title"]
    found = subprocess.run(["xdotool", "search", "--name", "^" + re.escape(title) + "$"], env=app.desktop.env,
                           capture_output=True, text=True).stdout.split()
    app.desktop.xdotool("windowactivate", "--sync", found[0])
    app.key("Escape")
    wait_for(lambda: not any(w["title"] == title for w in app.snapshot()), f"zamknięcie „{title}” klawiszem Escape", 10)


def login(app, times):
    app.item("RAVELTA ver", "loginButton")
    times.append(("panel logowania od startu", app.painted_ms("RAVELTA ver") - app.started_ms))
    app.click_on("RAVELTA ver", "loginButton")
    app.item("RAVELTA ver", "Dane wejściowe")


def open_screen(app, caption, times=None):
    app.window("RAVELTA ver")
    clicked = now_ms()
    app.click_on("RAVELTA ver", caption)
    # A screen may tell something (e.g. "Brak kategorii gleby") before it shows itself.
    first = wait_for(lambda: next((w for w in app.snapshot() if w["painted_ms"] > 0 and (
        w["title"].startswith(caption) or w["class"] == "QMessageBox")), None), f"okno „{caption}” albo komunikat")
    app.answer_boxes()
    app.window(caption)
    if times is not None:
        note = "" if first["title"].startswith(caption) else " (do komunikatu przed oknem)"
        times.append((caption + note, first["painted_ms"] - clicked))
    app.answer_boxes()


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    exe = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "openbox", "xdotool", "xprop", "pdftotext"):
        if not shutil.which(tool):
            print(f"POMINIĘTY: brak programu {tool} (scripts/install-deps.sh)")
            return 77
    started = time.monotonic()
    work = tempfile.mkdtemp(prefix="ravelta-e2e-")
    env = dict(os.environ, HOME=work, XDG_DATA_HOME=os.path.join(work, "data"),
               XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_RUNTIME_DIR=os.path.join(work, "run"),
               RAVELTA_SETTINGS=os.path.join(work, "config", "ravelta.ini"))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    db = os.path.join(work, "baza.db")
    pdf = os.path.join(work, "wydruk.pdf")
    desktop = None
    app = None
    times = []
    try:
        subprocess.run([exe, "create-db", "--db", db], env=env, check=True, stdout=subprocess.DEVNULL)
        desktop = Desktop(work)
        env.update(DISPLAY=desktop.display)
        env.pop("QT_QPA_PLATFORM", None)

        # First run: a farm with a field, every screen, one printout.
        app = App(desktop, exe, db, work, env)
        login(app, times)
        open_screen(app, "Dane wejściowe", times)
        app.click_on("Dane wejściowe", "Dodaj gosp.")
        app.answer_boxes()  # "Wpisz poprawnie nazwę gospodarstwa."
        app.fill("Dane wejściowe", "Rolnik", FARM)
        app.click_on("Dane wejściowe", "Zapisz gospodarstwo")
        app.answer_boxes()
        app.click_on("Dane wejściowe", "Dodaj pole")
        app.answer_boxes()
        app.fill("Dane wejściowe", "Nr działki", "112/1")
        app.fill("Dane wejściowe", "Nr pola", "2")
        app.fill("Dane wejściowe", "Powierzchnia", "3,5")
        app.click_on("Dane wejściowe", "Gatunek rośliny")
        app.type(CROP)
        app.key("Return")
        wait_for(lambda: app.item("Dane wejściowe", "Gatunek rośliny")["text"] == CROP, "wybrana uprawa", 5)
        app.fill("Dane wejściowe", "Prognozowany plon", "9")
        app.click_on("Dane wejściowe", "Zapisz pole")
        app.answer_boxes()
        farm_place = app.window("Dane wejściowe")["geometry"]

        # The input-data printout to PDF through the preview and the file box.
        app.click_on("Dane wejściowe", "Wydruk")
        app.answer_boxes()
        preview = wait_for(lambda: next((w for w in app.snapshot() if any(i["text"] == "Zapisz PDF" for i in w["items"])), None),
                           "podgląd wydruku")
        app.click_on(preview["title"], "Zapisz PDF")
        box = wait_for(lambda: next((w for w in app.snapshot() if w["class"] == "QFileDialog"), None), "okno zapisu pliku")
        app.key("ctrl+a")
        app.type(pdf)
        app.key("Return")
        wait_for(lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 0, "plik PDF", 20)
        app.answer_boxes()
        app.click_on(preview["title"], "Zamknij podgląd")
        text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True).stdout
        for expected in (FARM, "112/1", CROP):
            if expected not in text:
                raise Failed(f"w PDF brak „{expected}”:\n{text[:800]}")

        close_with_escape(app, "Dane wejściowe")
        for caption in MENU[1:]:
            open_screen(app, caption, times)
            close_with_escape(app, caption)
        app.quit()

        # Second run: the farm and its field are there, the farm screen opens where it was left.
        app2 = App(desktop, exe, db, work, env)
        app2.outside, app2.boxes = app.outside, app.boxes
        app = app2
        login(app, [])
        open_screen(app, "Dane wejściowe")
        if app.window("Dane wejściowe")["geometry"] != farm_place:
            raise Failed(f'„Dane wejściowe” w innym miejscu: {app.window("Dane wejściowe")["geometry"]} zamiast {farm_place}')
        wait_for(lambda: app.item("Dane wejściowe", "Rolnik", enabled=False)["text"] == FARM,
                 "gospodarstwo po ponownym starcie", 10)
        for name, value in (("Nr działki", "112/1"), ("Nr pola", "2"), ("Gatunek rośliny", CROP)):
            if app.item("Dane wejściowe", name, enabled=False)["text"] != value:
                raise Failed(f"po ponownym starcie pole „{name}” nie ma „{value}”")
        popraw = app.item("Dane wejściowe", "Popraw gospodarstwo", enabled=False)
        if not popraw["enabled"]:
            raise Failed("„Popraw” gospodarstwa wyłączone po ponownym starcie")
        close_with_escape(app, "Dane wejściowe")
        app.quit()

        if app.outside:
            raise Failed("okna poza ekranem: " + "; ".join(app.outside))
        print("Komunikaty: " + " | ".join(app.boxes))
        print("Czasy (ms, pierwsze otwarcie do narysowania okna):")
        for name, ms in times:
            print(f"  {name}: {ms}")
        print(f"E2E OK w {time.monotonic() - started:.1f} s")
        return 0
    except (Failed, subprocess.CalledProcessError) as e:
        print(f"E2E BŁĄD: {e}")
        if desktop and shutil.which("import"):
            subprocess.run(["import", "-display", desktop.display, "-window", "root", os.path.join(tempfile.gettempdir(), "ravelta-e2e-failure.png")],
                           env=desktop.env, capture_output=True)
        return 1
    finally:
        if app and app.proc.poll() is None:
            app.proc.kill()
        if desktop:
            desktop.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
