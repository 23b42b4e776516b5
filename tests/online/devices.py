"""What the tests of online play between headless games share: a server of
their own on a free port of 127.0.0.1, games driven line by line over their
standard input, the way into a match by taps, one turn's question and fold,
and a relay whose sockets a test can cut, or silence, as a network would.

Every wait is bounded by one deadline, so a test ends well within CTest's
timeout even on a loaded machine.
"""
import os
import re
import select
import socket
import subprocess
import tempfile
import threading
import time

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

    def finish(self):
        """Ends the script; every line held, so the game must exit cleanly."""
        self.close()
        if self.proc.returncode != 0:
            raise Failed("%s ended with exit %s:\n%s" % (self.name, self.proc.returncode, self.stderr()))


class Relay:
    """A TCP relay on a free port of 127.0.0.1 in front of the server, for one
    game: cut() closes both ends of every link through it, as a dropped
    network would, and turns away new ones until mend(). silence() is a
    network that goes dead without a word (a phone off its Wi-Fi): nothing
    passes either way on any link, old or new, and no socket is closed,
    not even one its end has closed, until mend() lets it all through."""

    def __init__(self, target_port):
        self.target = ("127.0.0.1", target_port)
        self.listener = socket.create_server(("127.0.0.1", 0))
        self.port = self.listener.getsockname()[1]
        self.lock = threading.Lock()
        self.links = []
        self.open = True
        self.accepted = 0
        self.flowing = threading.Event()  # cleared while silent
        self.flowing.set()
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                near, _ = self.listener.accept()
            except OSError:
                return  # closed
            with self.lock:
                if not self.open:
                    near.close()
                    continue
                try:
                    far = socket.create_connection(self.target, timeout=10)
                except OSError:
                    near.close()
                    continue
                far.settimeout(None)  # a quiet link is no lost one
                self.accepted += 1
                self.links += [near, far]
            for a, b in ((near, far), (far, near)):
                threading.Thread(target=self._pump, args=(a, b, self.flowing), daemon=True).start()

    @staticmethod
    def _shut(s):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass  # closed already

    @staticmethod
    def _pump(src, dst, flowing):
        # Each socket is the source of one pump, which alone closes it; others
        # only shut it down, which wakes this pump's read. While silent a pump
        # holds what it read, and reads no more: the rest, and an end's close,
        # wait in the kernel's buffers.
        try:
            while True:
                flowing.wait()
                data = src.recv(65536)
                flowing.wait()
                if not data:
                    break
                dst.sendall(data)
        except OSError:
            pass
        Relay._shut(src)
        Relay._shut(dst)
        src.close()

    def cut(self):
        with self.lock:
            self.open = False
            links, self.links = self.links, []
        for s in links:
            Relay._shut(s)

    def silence(self):
        self.flowing.clear()

    def mend(self):
        with self.lock:
            self.open = True
        self.flowing.set()

    def close(self):
        self.flowing.set()
        self.cut()
        Relay._shut(self.listener)  # wakes the accepting thread
        self.listener.close()


class Server:
    """facefold-server on a free port of 127.0.0.1."""

    def __init__(self, server_bin, *options):
        self.proc = subprocess.Popen([server_bin, "--host", "127.0.0.1", "--port", "0", *options],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        ready, _, _ = select.select([self.proc.stdout], [], [], 30)
        line = self.proc.stdout.readline().decode() if ready else ""
        port = re.search(r"listening on 127\.0\.0\.1:(\d+)", line)
        if not port:
            self.stop()
            raise Failed("the server did not say its port: %r" % line)
        self.port = int(port.group(1))

    @staticmethod
    def url(port):
        return "ws://127.0.0.1:%d/play" % port

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def run(test, success):
    """Runs test(games), where the test appends each game it starts to games;
    prints each game's stderr on a failure. Returns the exit code."""
    games = []
    try:
        test(games)
    except Failed as f:
        print("FAILED:", f)
        for g in games:
            print("--- %s stderr\n%s" % (g.name, g.stderr()))
        return 1
    finally:
        for g in games:
            g.close()
    print(success)
    return 0


def into_match(creator, joiner):
    """Both games from the menu to the first turn: the creator makes a room,
    the joiner types its code, both choose their cards. Returns the seat that
    starts."""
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
    band_says(creator, "Your friend is choosing")
    joiner("tap //panelElegirFicha/%d" % JOINER_CARD)
    joiner("tap //panelElegirFicha/close")
    for g in games:
        g("await 20 expect online phase play")
        g("await 30 expect field //GameController ControlPartida partidaIniciada true")
        g("expect inactive //estadoOnline")
    first = creator.get("online first")
    if joiner.get("online first") != first:
        raise Failed("the two devices saw different tosses")
    return int(first)


def band_says(game, text):
    """Waits for the band over the table to show `text`. The band keeps its
    last words while hidden, so it must be up too."""
    game("await 20 expect active //estadoOnline")
    game('await 20 expect text //estadoOnline/texto "%s"' % text)
    game("expect active //estadoOnline")


def put_question(asker, key):
    """The asker's taps that ask the question `key`."""
    category, control, text = QUESTIONS[key]
    asker("await 20 expect interactable //panelJuego/newQuestion")
    asker("tap //panelJuego/newQuestion")
    asker("tap //panelPreguntas/ventana/" + category)
    asker("tap //" + control)
    asker('expect text //panelConfirm/ventana/question "%s"' % text)
    asker("tap //panelConfirm/ventana/confirm")


def answer_text(key, secret_of_other):
    return "Answer: " + ("Yes" if ANSWERS[secret_of_other][key] else "No")


def question(asker, other, key, secret_of_other):
    """The asker asks `key`; the server answers from the other's card, and both
    devices show the same answer (the other's is tapped away)."""
    text = QUESTIONS[key][2]
    answer = answer_text(key, secret_of_other)
    put_question(asker, key)
    asker("await 20 expect active //panelRespuesta")
    asker('expect text //panelRespuesta/Panel/titulo "You asked: "')
    asker('expect text //panelRespuesta/Panel/respuesta "%s"' % answer)
    other("await 20 expect active //panelRespuesta")
    other('expect text //panelRespuesta/Panel/titulo "Opponent asked: "')
    other('expect text //panelRespuesta/Panel/pregunta "%s"' % text)
    other('expect text //panelRespuesta/Panel/respuesta "%s"' % answer)
    other("wait 0.5")
    other("tap //panelRespuesta")


def fold(asker):
    """One tap folds what the answer rules out and ends the asker's turn;
    returns the asker's folded board as the server keeps it."""
    asker("wait 0.5")
    asker("tap //panelRespuesta/foldAll")
    asker("await 20 expect online step ask")
    folded = asker.get("online mine")
    if not folded:
        raise Failed("%s folded nothing" % asker.name)
    return folded


def same_boards(asker, other, folded):
    """The asker's board, folded on the other's table too, and the turn the other's."""
    seat_other = other.get("online seat")
    asker("await 20 expect online turn " + seat_other)
    other("await 20 expect online turn " + seat_other)
    if other.get("online theirs") != folded:
        raise Failed("the boards differ: %s folded %s, %s sees %s" % (asker.name, folded, other.name, other.get("online theirs")))
    left = "%d / 24" % (24 - len(folded.split(",")))
    asker('expect text //panelPlayer/remaining "%s"' % left)
    other('expect text //panelCPU/remaining "%s"' % left)


def ask(asker, other, key, secret_of_other):
    """One whole turn: the question, its answer on both devices, the fold."""
    question(asker, other, key, secret_of_other)
    same_boards(asker, other, fold(asker))


def play_turns(creator, joiner, first, turn=None):
    """Turns alternate from seat `first` (0: the creator): each asks its
    questions in order, the creator two and the joiner three, until the
    creator's turn comes with none left (it names the joiner's card next).
    `turn(asker, other, key, secret_of_other)` may play a turn its own way and
    return True; every other turn is `ask`."""
    plans = {creator.name: ["accGlasses", "accHat"], joiner.name: ["accGlasses", "accHat", "otherBeard"]}
    seat = first
    while True:
        asker, other = (creator, joiner) if seat == 0 else (joiner, creator)
        if asker is creator and not plans[creator.name]:
            return
        key = plans[asker.name].pop(0)
        secret = JOINER_CARD if asker is creator else CREATOR_CARD
        if not (turn and turn(asker, other, key, secret)):
            ask(asker, other, key, secret)
        seat = 1 - seat


def name_elske(creator, games):
    """The creator names the joiner's card; both see the creator win by it."""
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
