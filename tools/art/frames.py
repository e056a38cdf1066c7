"""Frame images, pattern backgrounds and the other fixed pieces of every screen.

A frame image lies over its screen's content with touches passing through, so each one is an opaque
border or header with transparent windows exactly where its screen puts the content underneath.
Usage: frames.py OUTPUT_DIR
"""

import math

import cairo

from art import common as C
from art import icons
from art import site as sites

SCALE = [1]


def render(out, name, w, h, draw):
    def d(ctx, w_, h_, s):
        SCALE[0] = s
        draw(ctx, w_, h_)
    C.render(out, name, w, h, d)


# ------------------------------------------------------------------ shared pieces

def slate_fill(ctx, x, y, w, h, seed=1, top=C.hexrgb("303d51"), bottom=C.hexrgb("1a222e")):
    ctx.rectangle(x, y, w, h)
    ctx.set_source(C.vgrad(y, y + h, [(0, top), (1, bottom)]))
    ctx.fill()


def ashlar(ctx, w, h, seed, base=C.hexrgb("222b38"), course=24, light=0.05):
    """Dressed-stone wall in slate tones: staggered blocks, each a little lighter or darker."""
    import numpy as np
    rng = np.random.RandomState(seed)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source_rgb(*C.shade(base, 0.7))
    ctx.fill()
    y, row = 0.0, 0
    while y < h:
        x = -rng.uniform(0, course * 1.6)
        while x < w:
            bw = course * rng.uniform(1.3, 2.4)
            f = 1 + rng.uniform(-light, light) * 2
            C.rounded_rect(ctx, x + 0.6, y + 0.6, bw - 1.2, course - 1.2, 1.5)
            ctx.set_source(C.vgrad(y, y + course, [(0, C.shade(base, f * 1.08)), (1, C.shade(base, f * 0.92))]))
            ctx.fill()
            x += bw
        y += course
        row += 1
    C.noise_overlay(ctx, w, h, SCALE[0], 4, seed + 3, 0.06, light=(1, 0.95, 0.85))


def gilt_rule(ctx, x0, x1, y, double=True):
    ctx.set_line_width(1.0)
    ctx.set_source(C.gold_metal(y - 1, y + 1))
    ctx.move_to(x0, y)
    ctx.line_to(x1, y)
    ctx.stroke()
    if double:
        ctx.set_line_width(0.5)
        ctx.set_source_rgba(*C.GOLD, 0.6)
        ctx.move_to(x0, y - 2.5)
        ctx.line_to(x1, y - 2.5)
        ctx.stroke()


def diamond(ctx, cx, cy, r, fill=None):
    ctx.move_to(cx, cy - r)
    ctx.line_to(cx + r, cy)
    ctx.line_to(cx, cy + r)
    ctx.line_to(cx - r, cy)
    ctx.close_path()
    ctx.set_source(fill or C.gold_metal(cy - r, cy + r))
    ctx.fill()


def header(ctx, w, h, seed=3):
    """Slate header bar with a gilt double rule along its lower edge."""
    slate_fill(ctx, 0, 0, w, h, seed, top=C.hexrgb("3a4a61"), bottom=C.hexrgb("1b2330"))
    ctx.set_source(C.vgrad(0, 2, [(0, (1, 1, 1, 0.18)), (1, (1, 1, 1, 0))]))
    ctx.rectangle(0, 0, w, 2)
    ctx.fill()
    gilt_rule(ctx, 0, w, h - 1.5)


def title(ctx, text, cx, base, size=20, width=None):
    if width:
        text = C.fit_font(ctx, text, size, width)
    else:
        C.font(ctx, size, C.DISPLAY, bold=True)
    C.engraved(ctx, text, cx, base, C.gold_metal(base - size * 0.75, base + 1), shadow=(0, 0, 0, 0.7), dy=1.2)


def cut(ctx, x, y, w, h, r=0.0):
    """Makes a transparent window."""
    ctx.save()
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    if r > 0:
        C.rounded_rect(ctx, x, y, w, h, r)
    else:
        ctx.rectangle(x, y, w, h)
    ctx.fill()
    ctx.restore()


def window_edge(ctx, x, y, w, h, r=0.0, shadow=5.0):
    """A gilt hairline round a window and a soft shadow falling into it from the frame above and beside it."""
    ctx.save()
    if r > 0:
        C.rounded_rect(ctx, x, y, w, h, r)
    else:
        ctx.rectangle(x, y, w, h)
    ctx.clip()
    for (x0, y0, x1, y1) in ((x, y, x, y + shadow), (x, y, x + shadow, y), (x + w, y, x + w - shadow, y)):
        g = cairo.LinearGradient(x0, y0, x1, y1)
        g.add_color_stop_rgba(0, 0, 0, 0, 0.45)
        g.add_color_stop_rgba(1, 0, 0, 0, 0)
        ctx.set_source(g)
        ctx.paint()
    ctx.restore()
    if r > 0:
        C.rounded_rect(ctx, x - 0.5, y - 0.5, w + 1, h + 1, r + 0.5)
    else:
        ctx.rectangle(x - 0.5, y - 0.5, w + 1, h + 1)
    ctx.set_line_width(1.0)
    ctx.set_source_rgba(*C.GOLD, 0.9)
    ctx.stroke()


def stone_border(ctx, w, h):
    slate_fill(ctx, 0, 0, w, h, top=C.hexrgb("2b3748"), bottom=C.hexrgb("161d28"))
    C.noise_overlay(ctx, w, h, SCALE[0], 3, 9, 0.05, light=(1, 0.95, 0.85))


# ------------------------------------------------------------------ main screen

def background_screen(ctx, w, h, site):
    # everything opaque but the menu (0, 290, 320, 174); the photo area carries the site's picture
    stone_border(ctx, w, h)
    C.paint_pixels(ctx, site.photo(320, 220, SCALE[0]), 0, 58, SCALE[0])
    window_edge(ctx, 0, 58, 320, 220, shadow=6)
    header(ctx, w, 58)
    icons.mark(ctx, 28, 29, 34)
    lines, size = C.fit_two_lines(ctx, site.name, 26, 250)
    if len(lines) == 1:
        title(ctx, site.name, 176, 33, size=26, width=250)
        tag = 48
    else:
        # a long name on two lines, the tagline smaller under them
        size = min(size, 17)
        for k, line in enumerate(lines):
            title(ctx, line, 176, 21 + k * size * 1.02, size=size, width=250)
        tag = 52.5
    C.font(ctx, 8.5 if len(lines) == 1 else 7, C.SANS, bold=True)
    C.engraved(ctx, site.tagline.upper(), 176, tag, C.PARCHMENT_DARK, tracking=2.4, shadow=(0, 0, 0, 0.6))
    # divider between photo and menu
    slate_fill(ctx, 0, 278, w, 12, top=C.hexrgb("2a3545"), bottom=C.hexrgb("131a24"))
    gilt_rule(ctx, 0, w, 279.5, double=False)
    gilt_rule(ctx, 0, w, 289, double=False)
    ctx.set_line_width(0.6)
    ctx.set_source_rgba(*C.GOLD, 0.7)
    for x0, x1 in ((30, 150), (170, 290)):
        ctx.move_to(x0, 284.5)
        ctx.line_to(x1, 284.5)
    ctx.stroke()
    diamond(ctx, 160, 284.5, 4)
    for x in (24, 296):
        diamond(ctx, x, 284.5, 2.2)
    # footer
    slate_fill(ctx, 0, 464, w, 16, top=C.hexrgb("1d2633"), bottom=C.hexrgb("0f141c"))
    gilt_rule(ctx, 0, w, 464.5, double=False)
    if site.footer:
        footer = C.fit_font(ctx, site.footer, 7.5, 300, C.SANS, bold=False, smallest=6)
        ctx.set_source_rgba(*C.PARCHMENT_DARK, 0.75)
        C.text_at(ctx, footer, 160, 475, align="center")
        ctx.fill()
    cut(ctx, 0, 290, 320, 174)


def gallery_btn(ctx, w, h):
    C.rounded_rect(ctx, 1, 1, w - 2, h - 2, (h - 2) / 2)
    ctx.set_source_rgba(*C.INK, 0.68)
    ctx.fill_preserve()
    ctx.set_line_width(1.0)
    ctx.set_source_rgba(*C.GOLD_LIGHT, 0.9)
    ctx.stroke()
    text = C.fit_font(ctx, "Tap to open the gallery", 12, w - 34)
    tw = C.text_width(ctx, text)
    x0 = (w - tw - 18) / 2
    ctx.set_source_rgb(*C.GOLD_LIGHT)
    icons.picture(ctx, x0 + 6, h / 2, 13)
    C.engraved(ctx, text, x0 + 18, 16.8, C.PARCHMENT, align="left", shadow=(0, 0, 0, 0.6))


# ------------------------------------------------------------------ description, site map and plan panels

def background_description(ctx, w, h):
    ashlar(ctx, w, h, 21)


def background_description_cut(ctx, w, h, site):
    # window (5, 48)-(315, 476): text view (3, 50, 312, 455), map (3, 35, 312, 450), plan (5, 50, 310, 430)
    stone_border(ctx, w, h)
    header(ctx, w, 48)
    lines, size = C.fit_two_lines(ctx, site.name, 21, 176)
    if len(lines) == 1:
        title(ctx, site.name, 193, 31, size=21, width=176)
    else:
        # a long name on two lines between the back button and the crest, as on the main screen
        size = min(size, 15)
        for k, line in enumerate(lines):
            title(ctx, line, 193, 21 + k * size * 1.05, size=size, width=176)
    icons.mark(ctx, 297, 24, 26)
    cut(ctx, 5, 48, 310, 428, r=5)
    window_edge(ctx, 5, 48, 310, 428, r=5)


# ------------------------------------------------------------------ gallery

def background_gallery(ctx, w, h, site):
    # 480 x 320 over the photograph: a slim gilt frame, the back button and arrows sit inside it
    stone_border(ctx, w, h)
    # a plaque in the lower border
    px0, px1 = 168, 312
    C.rounded_rect(ctx, px0, 298, px1 - px0, 24, 6)
    ctx.set_source(C.vgrad(298, 320, [(0, C.hexrgb("2e3a4d")), (1, C.hexrgb("161d28"))]))
    ctx.fill_preserve()
    ctx.set_line_width(1.0)
    ctx.set_source_rgba(*C.GOLD, 0.9)
    ctx.stroke()
    plaque = C.fit_font(ctx, site.name.upper(), 10, px1 - px0 - 12, tracking=2.2, smallest=6.5)
    C.engraved(ctx, plaque, 240, 314, C.GOLD_LIGHT, tracking=2.2, shadow=(0, 0, 0, 0.6))
    cut(ctx, 7, 7, 466, 299, r=7)
    window_edge(ctx, 7, 7, 466, 299, r=7, shadow=7)
    # gilt corner flourishes
    for cx, cy, sx, sy in ((7, 7, 1, 1), (473, 7, -1, 1), (7, 306, 1, -1), (473, 306, -1, -1)):
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(sx, sy)
        ctx.set_source(C.gold_metal(-4, 14))
        ctx.move_to(-3, -3)
        ctx.line_to(16, -3)
        ctx.curve_to(9, -1, 4, 2, 3, 5)
        ctx.curve_to(2, 9, -1, 12, -3, 16)
        ctx.close_path()
        ctx.fill()
        ctx.restore()


# ------------------------------------------------------------------ capture screen and guide

def top_bar(ctx, w):
    slate_fill(ctx, 0, 0, w, 44, top=C.hexrgb("2f3b4e"), bottom=C.hexrgb("141b25"))
    C.noise_overlay(ctx, w, 44, SCALE[0], 3, 5, 0.04)
    gilt_rule(ctx, 0, w, 42.5)
    ctx.set_source(C.vgrad(44, 50, [(0, (0, 0, 0, 0.35)), (1, (0, 0, 0, 0))]))
    ctx.rectangle(0, 44, w, 6)
    ctx.fill()


def backgropund_camera(ctx, w, h, site):
    # 320 x 427 over the live camera: the button bar's backing, viewfinder marks, a hint
    top_bar(ctx, w)
    ctx.set_line_width(2.0)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for x, y, dx, dy in ((18, 62, 1, 1), (302, 62, -1, 1), (18, 392, 1, -1), (302, 392, -1, -1)):
        ctx.move_to(x, y + dy * 22)
        ctx.line_to(x, y)
        ctx.line_to(x + dx * 22, y)
        ctx.set_source_rgba(0, 0, 0, 0.35)
        ctx.set_line_width(3.2)
        ctx.stroke_preserve()
        ctx.set_source_rgba(*C.GOLD_LIGHT, 0.9)
        ctx.set_line_width(1.6)
        ctx.stroke()
    ctx.set_line_width(1.0)
    ctx.set_source_rgba(1, 1, 1, 0.55)
    ctx.move_to(154, 227)
    ctx.line_to(166, 227)
    ctx.move_to(160, 221)
    ctx.line_to(160, 233)
    ctx.stroke()
    C.font(ctx, 11, C.DISPLAY, italic=True, bold=True)
    C.engraved(ctx, site.capture_hint, 160, 414, C.PARCHMENT, shadow=(0, 0, 0, 0.85))


def background_map(ctx, w, h):
    # 320 x 480 over a map (capture screen) or the guide's pages: the top bar and a slim border
    stone_border(ctx, w, h)
    top_bar(ctx, w)
    cut(ctx, 3, 44, 314, 433, r=5)
    window_edge(ctx, 3, 44, 314, 433, r=5, shadow=4)


def row_image(ctx, w, h):
    # 320 x 7 between camera view and map in overlay mode
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(C.vgrad(0, h, [(0, C.hexrgb("2c384a")), (1, C.hexrgb("121821"))]))
    ctx.fill()
    gilt_rule(ctx, 0, w, 0.5, double=False)
    gilt_rule(ctx, 0, w, 6.5, double=False)
    for x in range(10, w, 20):
        diamond(ctx, x, 3.5, 1.6)


# ------------------------------------------------------------------ save form and favourite detail

def background_imageinfo(ctx, w, h):
    # windows: name (18, 88, 280, 31), description (10, 150, 300, 100), picture (10, 260, 160, 220);
    # the latitude and longitude labels (190, 310) and (190, 383), 115 x 30, are drawn above it
    stone_border(ctx, w, h)
    header(ctx, w, 50)
    title(ctx, "Favourite", 163, 32, size=20)
    C.font(ctx, 12.5, C.DISPLAY, bold=True)
    for text, y in (("Name", 80), ("Description", 142)):
        C.engraved(ctx, text, 14, y, C.GOLD_LIGHT, align="left", shadow=(0, 0, 0, 0.6))
    # position panel
    C.rounded_rect(ctx, 180, 262, 134, 208, 7)
    ctx.set_source(C.vgrad(262, 470, [(0, C.hexrgb("263143")), (1, C.hexrgb("141a24"))]))
    ctx.fill_preserve()
    ctx.set_line_width(1.0)
    ctx.set_source_rgba(*C.GOLD, 0.7)
    ctx.stroke()
    C.engraved(ctx, "Position", 247, 283, C.GOLD_LIGHT, shadow=(0, 0, 0, 0.6))
    ctx.set_line_width(0.6)
    ctx.set_source_rgba(*C.GOLD, 0.6)
    ctx.move_to(196, 290.5)
    ctx.line_to(298, 290.5)
    ctx.stroke()
    C.font(ctx, 9.5, C.SANS, bold=True)
    for text, y in (("LATITUDE", 305), ("LONGITUDE", 378)):
        C.engraved(ctx, text, 192, y, C.PARCHMENT_DARK, align="left", tracking=1.2, shadow=(0, 0, 0, 0.6))
    for y in (310, 383):
        C.rounded_rect(ctx, 186, y, 122, 30, 4)
        ctx.set_source_rgba(0, 0, 0, 0.35)
        ctx.fill_preserve()
        ctx.set_line_width(0.8)
        ctx.set_source_rgba(*C.GOLD, 0.45)
        ctx.stroke()
    icons.compass_rose(ctx, 247, 442, 17, dark=C.hexrgb("0e131b"), light=C.GOLD)
    # the windows, each with a gilt edge
    for (x, y, ww, hh) in ((14, 86, 292, 35), (10, 150, 300, 100), (10, 260, 160, 222)):
        cut(ctx, x, y, ww, hh, r=4)
        window_edge(ctx, x, y, ww, hh, r=4, shadow=4)


def background_favimg(ctx, w, h):
    # over the enlarged picture (full screen): a slim frame and a hint along the bottom
    ctx.rectangle(0, 0, w, h)
    ctx.set_source_rgb(*C.INK)
    ctx.fill()
    cut(ctx, 4, 4, 312, 472, r=6)
    window_edge(ctx, 4, 4, 312, 472, r=6, shadow=5)
    ctx.rectangle(4, 444, 312, 32)
    ctx.set_source(C.vgrad(444, 476, [(0, (0.08, 0.1, 0.14, 0.0)), (0.4, (0.08, 0.1, 0.14, 0.65)), (1, (0.08, 0.1, 0.14, 0.8))]))
    ctx.fill()
    C.font(ctx, 13, C.DISPLAY, italic=True, bold=True)
    C.engraved(ctx, "Tap the picture to close", 160, 466, C.PARCHMENT, shadow=(0, 0, 0, 0.8))


# ------------------------------------------------------------------ favourites album

def background_fav(ctx, w, h):
    ashlar(ctx, w, h, 31, base=C.hexrgb("1f2835"))
    ctx.push_group()
    icons.mark(ctx, 160, 270, 150, rim=True)
    ctx.pop_group_to_source()
    ctx.paint_with_alpha(0.07)


def background_fav_cut(ctx, w, h):
    # 320 x 52 laid at the top-left corner over the list; the close button sits at (10, 0)
    header(ctx, w, 46)
    title(ctx, "Favourites", 211, 30, size=21)
    ctx.set_source(C.vgrad(46, 52, [(0, (0, 0, 0, 0.45)), (1, (0, 0, 0, 0))]))
    ctx.rectangle(0, 46, w, 6)
    ctx.fill()


def fav_table_img(ctx, w, h):
    # 305 x 60 laid 4 points down in each 60-point row: the card keeps to y 0..52 of the image so
    # rows are parted by a gap; the name (yellow) and the date (white) are drawn over its left part
    def card(c):
        C.rounded_rect(c, 2, 0.5, 301, 51, 7)
    C.soft_shadow(ctx, SCALE[0], card, blur=1.5, alpha=0.6, dy=1.5)
    card(ctx)
    ctx.set_source(C.vgrad(0, 52, [(0, C.hexrgb("34425a")), (0.55, C.hexrgb("222c3c")), (1, C.hexrgb("182029"))]))
    ctx.fill()
    ctx.save()
    card(ctx)
    ctx.clip()
    ctx.set_source(C.vgrad(0, 20, [(0, (1, 1, 1, 0.12)), (1, (1, 1, 1, 0))]))
    ctx.paint()
    ctx.restore()
    card(ctx)
    ctx.set_line_width(1.0)
    ctx.set_source_rgba(*C.GOLD, 0.85)
    ctx.stroke()
    ctx.set_line_width(0.5)
    ctx.set_source_rgba(*C.GOLD, 0.4)
    ctx.move_to(8, 25.5)
    ctx.line_to(220, 25.5)
    ctx.stroke()
    cx, cy, r = 262, 26, 14
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source_rgb(*C.hexrgb("121923"))
    ctx.fill_preserve()
    ctx.set_line_width(1.3)
    ctx.set_source(C.gold_metal(cy - r, cy + r))
    ctx.stroke()
    ctx.set_source_rgb(*C.GOLD_LIGHT)
    icons.picture(ctx, cx, cy, 16)
    ctx.set_source_rgba(*C.GOLD_LIGHT, 0.9)
    icons.chevron(ctx, 291, 26, 14, 1, weight=0.16)


def guide_crest(ctx, w, h):
    icons.mark(ctx, w / 2, h / 2, h - 3)


def make(out, site):
    def with_site(draw):
        return lambda ctx, w, h: draw(ctx, w, h, site)
    render(out, "guide_crest.png", 46, 54, guide_crest)
    render(out, "background_screen.png", 320, 480, with_site(background_screen))
    render(out, "gallery_btn.png", 180, 25, gallery_btn)
    render(out, "background_description.png", 320, 480, background_description)
    render(out, "background_description_cut.png", 320, 480, with_site(background_description_cut))
    render(out, "background_gallery.png", 480, 320, with_site(background_gallery))
    render(out, "backgropund_camera.png", 320, 427, with_site(backgropund_camera))
    render(out, "background_map.png", 320, 480, background_map)
    render(out, "row_image.png", 320, 7, row_image)
    render(out, "background_imageinfo.png", 320, 480, background_imageinfo)
    render(out, "background_favimg.png", 320, 480, background_favimg)
    render(out, "background_fav.png", 320, 480, background_fav)
    render(out, "background_fav_cut.png", 320, 52, background_fav_cut)
    render(out, "fav_table_img.png", 305, 60, fav_table_img)


def main():
    make(C.out_dir(), sites.demo())


if __name__ == "__main__":
    main()
