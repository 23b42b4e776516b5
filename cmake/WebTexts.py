"""The characters the page's fonts and glyph fields are cut to, from the
game's texts (run by cmake/WebSite.cmake):

    WebTexts.py OUT_DIR EXTRA LOC.xml USER_LOC.xml...

writes into OUT_DIR
  latin.txt   every character of the texts, printable ASCII and EXTRA (the
              few the code writes itself): what the Latin fonts are cut to;
  first.txt   printable ASCII, EXTRA and the English texts: the fields every
              first screen draws;
  TAG.txt     for each other language tag, the characters of its texts that
              first.txt lacks (none for a language that lacks none);
and prints the tags written, one a line.
"""
import pathlib
import re
import sys

out, extra, *texts = sys.argv[1:]
out = pathlib.Path(out)
out.mkdir(parents=True, exist_ok=True)
ascii_ = "".join(chr(c) for c in range(0x20, 0x7F))
everything = set(ascii_ + extra)
by_tag = {}
for name in texts:
    text = pathlib.Path(name).read_text(encoding="utf-8")
    everything |= set(text)
    for tag, translation in re.findall(r"<([a-z]{2})>(.*?)</\1>", text):
        by_tag.setdefault(tag, set()).update(translation)
first = set(ascii_ + extra) | by_tag.get("en", set())
(out / "latin.txt").write_text("".join(sorted(c for c in everything if c >= " ")), encoding="utf-8")
(out / "first.txt").write_text("".join(sorted(c for c in first if c > " ")), encoding="utf-8")
for tag, chars in sorted(by_tag.items()):
    if tag == "en":
        continue
    own = "".join(sorted(c for c in chars - first if c > " "))
    if own:  # a language written in the first screen's characters alone needs no fields of its own
        (out / f"{tag}.txt").write_text(own, encoding="utf-8")
        print(tag)
