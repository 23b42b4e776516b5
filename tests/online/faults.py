#!/usr/bin/env python3
"""Two headless games play online through a real server on 127.0.0.1 while
things go wrong between them.

  cut:  the joiner plays through a relay whose sockets the test closes, once
        after the joiner asked and before it folds, once while the creator
        plays a whole turn; each time the joiner says it is reconnecting, comes
        back with its seat's token, and the match goes on where it was, to
        the creator's win by naming the joiner's card.
  silent: the joiner's link goes dead without a word (the relay passes
        nothing either way and closes nothing) after it asked: the joiner
        finds the silence by its own pings and says it is reconnecting, the
        server finds it by its own and tells the creator its friend is away;
        once the network is back the joiner resumes and folds, and the match
        ends as usual.
  gone: the joiner's process is killed mid-match; the creator says its friend
        is away, and after the server's away time (a few seconds here) wins.

usage: faults.py cut|silent|gone FACEFOLD FACEFOLD_SERVER
"""
import sys

from devices import (CREATOR_CARD, JOINER_CARD, Failed, Game, Relay, Server, answer_text, ask, band_says, fold,
                     into_match, name_elske, play_turns, put_question, question, run, same_boards)

# The server's away time in the test of a friend gone for good (seconds).
AWAY_SECONDS = 3


def still_cut(game):
    """The game knows its link is down: it keeps trying, and never got through."""
    if game.get("online connection") not in ("lost", "connecting"):
        raise Failed("%s is %s with its link cut" % (game.name, game.get("online connection")))


def cut_off(game, relay):
    """Closes the game's link and holds it closed until the game has said so."""
    relay.cut()
    band_says(game, "Connection lost, reconnecting...")
    still_cut(game)


def reconnect(game, other, relay, links_before, seat):
    """Lets the game through again: it takes its seat back with its token."""
    relay.mend()
    game("await 30 expect online connection ready")
    game("expect online seat " + seat)
    game("await 20 expect inactive //estadoOnline")
    other("await 20 expect online theyHere true")
    if relay.accepted <= links_before:
        raise Failed("%s never opened a new link" % game.name)


def resumes_at_fold(joiner, creator, relay, links_before, seat, key, secret):
    """The joiner, cut after it asked and before it folded, comes back with
    the answer still up, and its fold ends the turn as usual."""
    reconnect(joiner, creator, relay, links_before, seat)
    joiner("expect online turn " + seat)
    joiner("expect online step fold")
    joiner("expect active //panelRespuesta")
    joiner('expect text //panelRespuesta/Panel/respuesta "%s"' % answer_text(key, secret))
    same_boards(joiner, creator, fold(joiner))


def play_with_cuts(facefold, server, games):
    relay = Relay(server.port)
    try:
        creator = Game("creator", facefold, Server.url(server.port))
        games.append(creator)
        joiner = Game("joiner", facefold, Server.url(relay.port))
        games.append(joiner)
        first = into_match(creator, joiner)
        joiner_seat = joiner.get("online seat")
        cuts = {"folding": False, "waiting": False}

        def cut_turn(asker, other, key, secret):
            if asker is joiner and not cuts["folding"]:
                # Cut after the joiner asked, before it folds.
                cuts["folding"] = True
                question(joiner, creator, key, secret)
                links = relay.accepted
                cut_off(joiner, relay)
                band_says(creator, "Your friend is away")
                creator("expect online theyHere false")
                resumes_at_fold(joiner, creator, relay, links, joiner_seat, key, secret)
                return True
            if asker is creator and cuts["folding"] and not cuts["waiting"]:
                # Cut while the creator plays a whole turn: the state resent on
                # the joiner's return brings the creator's folds and the turn.
                cuts["waiting"] = True
                links = relay.accepted
                cut_off(joiner, relay)
                put_question(creator, key)
                creator("await 20 expect active //panelRespuesta")
                creator('expect text //panelRespuesta/Panel/respuesta "%s"' % answer_text(key, secret))
                folded = fold(creator)
                creator("await 20 expect online turn " + joiner_seat)
                # Still cut: the joiner has seen none of it.
                still_cut(joiner)
                reconnect(joiner, creator, relay, links, joiner_seat)
                same_boards(creator, joiner, folded)
                joiner("await 20 expect interactable //panelJuego/newQuestion")
                return True
            return False

        play_turns(creator, joiner, first, cut_turn)
        if not (cuts["folding"] and cuts["waiting"]):
            raise Failed("the match ended before both cuts")

        name_elske(creator, games)
        creator('expect text //panelGameResult/title "VICTORY!"')
        joiner('expect text //panelGameResult/title "YOU LOSE"')
        creator("expect pref ONLINE_WINS 1")
        joiner("expect no-pref ONLINE_WINS")
        for g in games:
            g("expect pref ONLINE_GAMES 1")
            g.finish()
    finally:
        relay.close()


def play_through_silence(facefold, server, games):
    relay = Relay(server.port)
    try:
        creator = Game("creator", facefold, Server.url(server.port))
        games.append(creator)
        joiner = Game("joiner", facefold, Server.url(relay.port))
        games.append(joiner)
        first = into_match(creator, joiner)
        joiner_seat = joiner.get("online seat")
        silenced = []

        def silent_turn(asker, other, key, secret):
            if asker is not joiner or silenced:
                return False
            silenced.append(True)
            question(joiner, creator, key, secret)
            links = relay.accepted
            relay.silence()
            # No socket closes: each end has only its own pings to go by,
            # the game's within about 12 s, the server's within 15 s.
            joiner("await 40 expect active //estadoOnline")
            band_says(joiner, "Connection lost, reconnecting...")
            still_cut(joiner)
            # Found by the game's own rule, not by its transport's far longer timeout.
            if "no reply from the server; the link is given up" not in joiner.stderr():
                raise Failed("the joiner's link went down, but not for its unanswered ping")
            creator("await 40 expect online theyHere false")
            band_says(creator, "Your friend is away")
            # Still dead: the server's word of it cannot have come from the joiner.
            still_cut(joiner)
            resumes_at_fold(joiner, creator, relay, links, joiner_seat, key, secret)
            return True

        play_turns(creator, joiner, first, silent_turn)
        if not silenced:
            raise Failed("the match ended before the link went silent")

        name_elske(creator, games)
        creator('expect text //panelGameResult/title "VICTORY!"')
        joiner('expect text //panelGameResult/title "YOU LOSE"')
        for g in games:
            g("expect pref ONLINE_GAMES 1")
            g.finish()
    finally:
        relay.close()


def friend_gone(facefold, server, games):
    url = Server.url(server.port)
    creator = Game("creator", facefold, url)
    games.append(creator)
    joiner = Game("joiner", facefold, url)
    games.append(joiner)
    turn = into_match(creator, joiner)
    # One whole turn, then the joiner is gone for good, its socket closed by its death.
    if turn == 0:
        ask(creator, joiner, "accGlasses", JOINER_CARD)
    else:
        ask(joiner, creator, "accGlasses", CREATOR_CARD)
    joiner.proc.kill()
    joiner.proc.wait()
    games.remove(joiner)
    band_says(creator, "Your friend is away")
    creator("expect online theyHere false")
    creator("expect online phase play")
    creator("await %d expect online phase over" % (AWAY_SECONDS + 30))
    creator("await 20 expect active //panelGameResult")
    creator("expect online winner " + creator.get("online seat"))
    creator("expect online reason left")
    creator('expect text //panelGameResult/title "Your friend left: you win"')
    creator("expect inactive //estadoOnline")
    creator("expect pref ONLINE_GAMES 1")
    creator("expect pref ONLINE_WINS 1")
    creator('expect pref ONLINE_CODE ""')
    creator.finish()


def main():
    scenario, facefold, server_bin = sys.argv[1], sys.argv[2], sys.argv[3]
    if scenario == "cut":
        server = Server(server_bin)
        test, success = play_with_cuts, "an online match played through two cuts of one link"
    elif scenario == "silent":
        server = Server(server_bin)
        test, success = play_through_silence, "an online match played through a link gone silent"
    elif scenario == "gone":
        server = Server(server_bin, "--away-seconds", str(AWAY_SECONDS))
        test, success = friend_gone, "a friend gone for good loses by the away time"
    else:
        print("unknown scenario:", scenario)
        return 2
    try:
        return run(lambda games: test(facefold, server, games), success)
    finally:
        server.stop()


if __name__ == "__main__":
    sys.exit(main())
