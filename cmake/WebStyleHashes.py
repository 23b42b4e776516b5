"""Prints the Content-Security-Policy sources ('sha256-...') of the inline
<style> elements of the given HTML files, one blank between each: the pages
the page opens beside it (host/*.html) keep their own styles under the
site's policy. Run by cmake/WebSite.cmake."""
import base64
import hashlib
import re
import sys

sources = set()
for name in sys.argv[1:]:
    with open(name, encoding="utf-8") as f:
        for style in re.findall(r"<style[^>]*>(.*?)</style>", f.read(), re.S):
            digest = base64.b64encode(hashlib.sha256(style.encode("utf-8")).digest()).decode("ascii")
            sources.add("'sha256-%s'" % digest)
print(" ".join(sorted(sources)))
