#!/usr/bin/env python3
"""Two headless games play one whole online match through a real server on
127.0.0.1, by taps only: one creates the room, the other joins it by the code
the first one shows. Each game runs the driver's script from its standard
input, line by line, so that this test can read what one device shows (the
code, the seat that starts) before it tells the other what to tap.

usage: two_devices.py FACEFOLD FACEFOLD_SERVER
"""
import sys

from devices import CREATOR_CARD, JOINER_CARD, Failed, Game, Server, into_match, name_elske, play_turns, run


def main():
    facefold, server_bin = sys.argv[1], sys.argv[2]
    server = Server(server_bin)
    try:
        return run(lambda games: play(facefold, server, games), "a whole online match played by two devices")
    finally:
        server.stop()


def play(facefold, server, games):
    url = Server.url(server.port)
    creator = Game("creator", facefold, url)
    games.append(creator)
    joiner = Game("joiner", facefold, url)
    games.append(joiner)
    # Each device its own board and, by chance, the same colour (both bought).
    creator("pref-int BOARD_2 1")
    creator("pref-int BOARD 2")
    joiner("pref-int BOARD 0")
    for g in games:
        g("pref-int BOARD_COLOR_3 1")
        g("pref-int P1C 3")
    first = into_match(creator, joiner)

    # Both play the creator's board; the joiner's side takes the palette's next
    # colour on both devices, and neither device's stored choices change.
    for g in games:
        g("expect online board 2")
        g("expect active //P1Board2")
        g("expect inactive //P1Board0")
        g("expect pref P1C 3")
    creator("expect online myColor 3")
    creator("expect online theirColor 4")
    joiner("expect online myColor 4")
    joiner("expect online theirColor 3")
    joiner("expect pref BOARD 0")

    # Turns alternate from the toss: each asks its questions in order; the
    # creator names the joiner's card on its third turn.
    play_turns(creator, joiner, first)

    name_elske(creator, games)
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
        g.finish()


if __name__ == "__main__":
    sys.exit(main())
