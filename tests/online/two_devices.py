#!/usr/bin/env python3
"""Two headless games play one whole online match through a real server on
127.0.0.1, by taps only: one creates the room, the other joins it by the code
the first one shows. Each game runs the driver's script from its standard
input, line by line, so that this test can read what one device shows (the
code, the seat that starts) before it tells the other what to tap.

usage: two_devices.py FACEFOLD FACEFOLD_SERVER
"""
import os
import re
import select
import subprocess
import sys
import tempfile
import time

# The whole test must end well within CTest's timeout, even on a loaded machine.
DEADLINE = time.monotonic() + 240.0

# The fixture: the creator hides Pablo (card 16), the joiner Elske (card 5).
# Each asks about the other's card; the answers below are those two cards'.
CREATOR_CARD, JOINER_CARD = 16, 5
QUESTIONS = {
    # question key: (category control, question control, the English text)
    "accGlasses": ("accessories", "panelAccessories/ventana/accGlasses", "Is wearing glasses?"),
    "accHat": ("accessories", "panelAccessories/ventana/accHat", "Is wearing cap/hat?"),
    "otherBeard": ("other", "panelOther/ventana/otherBeard", "Has beard?"),
}
ANSWERS = {  # card -> question -> yes
    16: {"accGlasses": True, "accHat": False, "otherBeard": False},
    5: {"accGlasses": False, "accHat": True, "otherBeard": False},
}


class Failed(Exception):
    pass


class Game:
    """One headless game, fed one driver line at a time."""

    def __init__(self, name, facefold, server_url):
        self.name = name
        self.err = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(
            [facefold, "--script", "-", "--server", server_url],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.err)
        self.buffer = b""
        self.marks = 0

    def stderr(self):
        self.err.seek(0)
        return self.err.read().decode(errors="replace")[-4000:]

    def __call__(self, line):
        """Runs one line and returns what it printed; fails as the driver does."""
        self.marks += 1
        mark = "@@%d" % self.marks
        self.proc.stdin.write(("%s\necho %s\n" % (line, mark)).encode())
        self.proc.stdin.flush()
        printed = []
        while True:
            while b"\n" not in self.buffer:
                left = DEADLINE - time.monotonic()
                if left <= 0:
                    raise Failed("%s: out of time at %r" % (self.name, line))
                ready, _, _ = select.select([self.proc.stdout], [], [], left)
                chunk = os.read(self.proc.stdout.fileno(), 65536) if ready else b""
                if ready and not chunk:
                    self.proc.wait()
                    raise Failed("%s stopped (exit %s) at %r:\n%s" % (self.name, self.proc.returncode, line, self.stderr()))
                self.buffer += chunk
            got, self.buffer = self.buffer.split(b"\n", 1)
            text = got.decode(errors="replace")
            if text == mark:
                return printed
            printed.append(text)

    def get(self, what):
        out = self("get " + what)
        return out[-1] if out else ""

    def close(self):
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def ask(asker, other, key, secret_of_other):
    category, control, text = QUESTIONS[key]
    answer = "Answer: " + ("Yes" if ANSWERS[secret_of_other][key] else "No")
    asker("await 20 expect interactable //panelJuego/newQuestion")
    asker("tap //panelJuego/newQuestion")
    asker("tap //panelPreguntas/ventana/" + category)
    asker("tap //" + control)
    asker('expect text //panelConfirm/ventana/question "%s"' % text)
    asker("tap //panelConfirm/ventana/confirm")
    # The server answers from the other card: both devices show the same answer.
    asker("await 20 expect active //panelRespuesta")
    asker('expect text //panelRespuesta/Panel/titulo "You asked: "')
    asker('expect text //panelRespuesta/Panel/respuesta "%s"' % answer)
    other("await 20 expect active //panelRespuesta")
    other('expect text //panelRespuesta/Panel/titulo "Opponent asked: "')
    other('expect text //panelRespuesta/Panel/pregunta "%s"' % text)
    other('expect text //panelRespuesta/Panel/respuesta "%s"' % answer)
    other("wait 0.5")
    other("tap //panelRespuesta")
    # One tap folds what the answer rules out and ends the turn.
    asker("wait 0.5")
    asker("tap //panelRespuesta/foldAll")
    seat_other = other.get("online seat")
    asker("await 20 expect online turn " + seat_other)
    other("await 20 expect online turn " + seat_other)
    # The asker's board as the server keeps it, folded on the other's table too.
    folded = asker.get("online mine")
    if not folded:
        raise Failed("%s folded nothing after %s" % (asker.name, key))
    if other.get("online theirs") != folded:
        raise Failed("the boards differ: %s folded %s, %s sees %s" % (asker.name, folded, other.name, other.get("online theirs")))
    left = "%d / 24" % (24 - len(folded.split(",")))
    asker('expect text //panelPlayer/remaining "%s"' % left)
    other('expect text //panelCPU/remaining "%s"' % left)


def main():
    facefold, server_bin = sys.argv[1], sys.argv[2]
    server = subprocess.Popen([server_bin, "--host", "127.0.0.1", "--port", "0"], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL)
    games = []
    try:
        ready, _, _ = select.select([server.stdout], [], [], 30)
        line = server.stdout.readline().decode() if ready else ""
        port = re.search(r"listening on 127\.0\.0\.1:(\d+)", line)
        if not port:
            raise Failed("the server did not say its port: %r" % line)
        url = "ws://127.0.0.1:%s/play" % port.group(1)
        creator = Game("creator", facefold, url)
        joiner = Game("joiner", facefold, url)
        games = [creator, joiner]
        for g in games:
            g("seed 3")
            g("start")
            g("tap //SetGamePlayers_3")
            g("tap //initGame")
            g("expect active //panelOnline/choice/createGame")

        creator("tap //panelOnline/choice/createGame")
        creator("await 20 expect online phase wait")
        code = creator.get("online code")
        if not re.fullmatch(r"[ABCDEFGHJKMNPQRSTUVWXYZ23456789]{6}", code):
            raise Failed("not a room code: %r" % code)
        creator('expect text //panelOnline/waiting/text "Waiting for your friend to join"')
        creator('expect text //panelOnline/waiting/code "%s"' % code)

        joiner("tap //panelOnline/choice/showKeypad")
        for letter in code:
            joiner("tap //panelOnline/keypad/key_" + letter)
        joiner('expect text //panelOnline/keypad/typed "%s"' % code)
        joiner("tap //panelOnline/keypad/joinGame")
        # A device moves only while its script runs frames: the joiner first,
        # until its join is made, then both.
        joiner("await 20 expect online phase pick")
        for g in games:
            g("await 20 expect scene room1")
            g("expect online connection ready")
            g("await 20 expect active //panelElegirFicha")

        # Both choose; the one who has chosen first waits for the other, and says so.
        creator("tap //panelElegirFicha/%d" % CREATOR_CARD)
        creator("tap //panelElegirFicha/close")
        creator('await 20 expect text //estadoOnline/texto "Your friend is choosing"')
        joiner("tap //panelElegirFicha/%d" % JOINER_CARD)
        joiner("tap //panelElegirFicha/close")
        for g in games:
            g("await 20 expect online phase play")
            g("await 30 expect field //GameController ControlPartida partidaIniciada true")
            g("expect inactive //estadoOnline")
        first = creator.get("online first")
        if joiner.get("online first") != first:
            raise Failed("the two devices saw different tosses")

        # Turns alternate from the toss: each asks its questions in order; the
        # creator names the joiner's card on its third turn.
        plans = {creator.name: ["accGlasses", "accHat"], joiner.name: ["accGlasses", "accHat", "otherBeard"]}
        turn = int(first)
        while True:
            asker, other = (creator, joiner) if turn == 0 else (joiner, creator)
            if asker is creator and not plans[creator.name]:
                break
            key = plans[asker.name].pop(0)
            ask(asker, other, key, JOINER_CARD if asker is creator else CREATOR_CARD)
            turn = 1 - turn

        creator("await 20 expect interactable //panelJuego/resolver")
        creator("tap //panelJuego/resolver")
        creator("tap //panelFichas/%d" % JOINER_CARD)
        creator('expect text //panelConfirmResolver/ventana/question "His character is Elske!"')
        creator("tap //panelConfirmResolver/ventana/confirm")
        for g in games:
            g("await 20 expect online phase over")
            g("await 20 expect active //panelGameResult")
            g("expect online winner 0")
            g("expect online reason named")
        creator('expect text //panelGameResult/title "VICTORY!"')
        creator('await 5 expect text //panelGameResult/rewardPanel/qty "+4"')
        joiner('expect text //panelGameResult/title "YOU LOSE"')
        joiner('await 5 expect text //panelGameResult/rewardPanel/qty "+2"')
        # The end shows each side the other's card.
        creator("expect field //GameController ControlPartida player2CharId %d" % JOINER_CARD)
        joiner("expect field //GameController ControlPartida player2CharId %d" % CREATOR_CARD)
        # Coins as against the computer; online games counted apart.
        creator("expect pref COINS 4")
        joiner("expect pref COINS 2")
        for g in games:
            g("expect pref ONLINE_GAMES 1")
            g("expect pref GAMES_DONE 1")
            g("expect no-pref GAMES_WON")
            g('expect pref ONLINE_CODE ""')
        creator("expect pref ONLINE_WINS 1")
        joiner("expect no-pref ONLINE_WINS")

        # Both logs hold the same questions and answers, each from its own side.
        logs = [g.get("field //GameController ControlPartida logPreguntas") for g in games]
        mirrored = logs[1].replace("You: ", "\0").replace("Opponent: ", "You: ").replace("\0", "Opponent: ")
        if not logs[0] or logs[0] != mirrored:
            raise Failed("the logs differ:\n%s\n%s" % (logs[0], logs[1]))
        # Every line held, and each game ends cleanly once its script does.
        for g in games:
            g.close()
            if g.proc.returncode != 0:
                raise Failed("%s ended with exit %s:\n%s" % (g.name, g.proc.returncode, g.stderr()))
    except Failed as f:
        print("FAILED:", f)
        for g in games:
            print("--- %s stderr\n%s" % (g.name, g.stderr()))
        return 1
    finally:
        for g in games:
            g.close()
        server.terminate()
        try:
            server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
    print("a whole online match played by two devices")
    return 0


if __name__ == "__main__":
    sys.exit(main())
