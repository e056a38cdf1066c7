"""What the artwork says and shows of one site: its name, its lines of text and its pictures.

The demo's site comes from quorin.py and its painted views; a new site's from its author
(zarvello_site/new.py). Pictures are callables (w, h, s) -> float RGB array of h*s x w*s pixels.
"""

import quorin


class Site:
    def __init__(self, name, photo, intro_picture, tagline="A Visitor's Guide", footer=None,
                 note=("By continuing you agree to explore with care",
                       "and to respect the site and other visitors."),
                 capture_hint="Frame the view, then take your picture"):
        self.name, self.tagline, self.footer, self.note = name, tagline, footer, note
        self.photo, self.intro_picture, self.capture_hint = photo, intro_picture, capture_hint

    def ring(self):
        """The name in two parts for the emblem's ring, upper and lower, split between words."""
        words = self.name.upper().split()
        if len(words) < 2:
            return self.name.upper(), self.tagline.upper() if len(self.name) < 12 else ""
        best = min(range(1, len(words)), key=lambda k: abs(len(" ".join(words[:k])) - len(" ".join(words[k:]))))
        return " ".join(words[:best]), " ".join(words[best:])


def demo():
    from art import views as V
    return Site(quorin.NAME, V.hill, V.night_portrait, quorin.TAGLINE,
                footer="%s  \u00b7  %s" % (quorin.WEB_SHORT, quorin.PHONE),
                note=("By continuing you agree to explore with care:", "keep to the paths, mind the walls and stairs."),
                capture_hint="Frame the castle, then take your picture")
