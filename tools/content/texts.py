"""The site's text files: Description.txt (the history) and COORD.txt (the site's position).

Both are plain ASCII, so they read the same whatever encoding the reader assumes. COORD.txt holds
the latitude and the longitude separated by CR LF, with nothing after the longitude.
Usage: texts.py OUTPUT_DIR
"""

import os
import sys

import quorin as SITE

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(HERE, "description.txt"), "rb") as f:
        text = f.read().decode("ascii").replace("\r\n", "\n")
    for needle in (SITE.WEB, SITE.PHONE, SITE.EMAIL):
        if needle not in text:
            sys.exit("description.txt lacks %s" % needle)
    with open(os.path.join(out, "Description.txt"), "wb") as f:
        f.write(text.encode("ascii"))
    with open(os.path.join(out, "COORD.txt"), "wb") as f:
        f.write(("%s\r\n%s" % (SITE.LATITUDE, SITE.LONGITUDE)).encode("ascii"))


if __name__ == "__main__":
    main()
