"""Every two-image button: normal (_btn1) and pressed (_btn2), each at the size of its frame.

Labels are part of the images (no button has a title). Some frames reach past the screen edge or
overlap a neighbour (back at x -8, cancel at y -10, the two map-type buttons overlap by 7 points),
so those images keep their visible shape inside the part that is always on screen.
Usage: buttons.py OUTPUT_DIR
"""

import math

import cairo

from art import common as C
from art import icons

# ------------------------------------------------------------------ button faces

def styles():
    """The button faces in the current style: name -> (normal gradient stops, pressed stops, border,
    label colour normal, label colour pressed)."""
    return {
        "slate": ([(0, C.SLATE3), (0.5, C.SLATE2), (1, C.SLATE)], [(0, C.INK), (1, C.SLATE)],
                  C.GOLD, C.PARCHMENT, C.GOLD_LIGHT),
        "gold": ([(0, C.hexrgb("fbe3a0")), (0.5, C.hexrgb("d6a650")), (1, C.hexrgb("a9782f"))],
                 [(0, C.hexrgb("8a6226")), (1, C.hexrgb("c4913f"))], C.hexrgb("5b3f14"), C.INK, C.INK),
        "glass": ([(0, C.INK + (0.62,)), (1, C.INK + (0.78,))], [(0, C.GOLD_LIGHT + (0.95,)), (1, C.GOLD + (0.95,))],
                  C.GOLD_LIGHT, C.PARCHMENT, C.INK),
    }


def face(ctx, x, y, w, h, r, style, pressed, path=None):
    """Draws a raised (or, pressed, sunken) button face in the rect and returns the label colour."""
    normal, down, border, lab, lab_down = styles()[style]

    def shape(c):
        if path:
            path(c)
        else:
            C.rounded_rect(c, x, y, w, h, r)

    if not pressed:
        C.soft_shadow(ctx, SCALE[0], shape, blur=1.4, alpha=0.55, dy=1.2)
    shape(ctx)
    ctx.set_source(C.vgrad(y, y + h, down if pressed else normal))
    ctx.fill()
    ctx.save()
    shape(ctx)
    ctx.clip()
    if pressed:
        # sunken: shadow along the top edge, warm light from below
        ctx.set_source(C.vgrad(y, y + h * 0.45, [(0, (0, 0, 0, 0.45)), (1, (0, 0, 0, 0))]))
        ctx.paint()
    else:
        # raised: glossy upper half
        ctx.set_source(C.vgrad(y, y + h * 0.5, [(0, (1, 1, 1, 0.22)), (1, (1, 1, 1, 0.0))]))
        ctx.rectangle(x, y, w, h * 0.5)
        ctx.fill()
    ctx.restore()
    shape(ctx)
    ctx.set_line_width(1.0)
    ctx.set_source_rgba(*border, 1.0 if pressed else 0.85)
    ctx.stroke()
    return lab_down if pressed else lab


SCALE = [1]      # the scale being rendered; shadows are blurred in pixels


def render_pair(out, stem, w, h, draw, pressed_name=None):
    """Renders stem_btn1.png (normal) and stem_btn2.png (pressed) with their @2x variants."""
    for pressed, suffix in ((False, "1"), (True, "2")):
        def d(ctx, w_, h_, s, pressed=pressed):
            SCALE[0] = s
            draw(ctx, pressed)
        C.render(out, "%s%s.png" % (stem, suffix), w, h, d)


def label(ctx, text, x, y, colour, size, align="center", family=None, bold=True, shadow=True, pressed=False):
    C.font(ctx, size, family, bold=bold)
    dark_text = sum(colour[:3]) < 1.2
    sh = (1, 1, 1, 0.35) if dark_text else (0, 0, 0, 0.6)
    C.engraved(ctx, text, x, y + (1 if pressed else 0), colour, align=align,
               shadow=sh if shadow else None, dy=1.0 if not dark_text else 0.8)


def centred_label_with_icon(ctx, text, icon, rect, colour, size, pressed, icon_size=None, gap=5, family=None):
    x, y, w, h = rect
    C.font(ctx, size, family, bold=True)
    tw = C.text_width(ctx, text)
    isz = icon_size or size * 0.95
    total = tw + (isz + gap if icon else 0)
    x0 = x + (w - total) / 2
    base = y + h / 2 + C.cap_height(ctx) / 2
    off = 1 if pressed else 0
    if icon:
        ctx.set_source_rgba(*colour[:3], 1)
        icon(ctx, x0 + isz / 2, y + h / 2 + off, isz)
    label(ctx, text, x0 + (isz + gap if icon else 0), base, colour, size, align="left", family=family, pressed=pressed)


# ------------------------------------------------------------------ main menu tiles (160 x 58, opaque)

MENU = [
    ("History", "History", icons.scroll),
    ("Layout", "Layout", icons.plan),
    ("Location", "Location", icons.pin),
    ("camera", "Camera", icons.camera),
    ("snapshot", "Snapshot", icons.picture),
    ("Favourites", "Favourites", icons.star),
    ("Guide", "Guide", icons.book),
]


def menu_tile(ctx, text, icon, pressed):
    w, h = 160, 58
    # the grout between tiles and the tile face
    ctx.rectangle(0, 0, w, h)
    ctx.set_source_rgb(*C.hexrgb("0b1017"))
    ctx.fill()
    if pressed:
        stops = [(0, C.hexrgb("121924")), (1, C.hexrgb("25303f"))]
    else:
        stops = [(0, C.hexrgb("43556d")), (0.5, C.hexrgb("2f3c4f")), (1, C.hexrgb("222c3a"))]
    C.rounded_rect(ctx, 1.5, 1.5, w - 3, h - 3, 5)
    ctx.set_source(C.vgrad(0, h, stops))
    ctx.fill()
    C.noise_overlay(ctx, w, h, SCALE[0], 3, 17, 0.05, light=(1, 0.95, 0.85))
    ctx.save()
    C.rounded_rect(ctx, 1.5, 1.5, w - 3, h - 3, 5)
    ctx.clip()
    if pressed:
        ctx.set_source(C.vgrad(0, 14, [(0, (0, 0, 0, 0.55)), (1, (0, 0, 0, 0))]))
        ctx.paint()
        g = cairo.RadialGradient(w / 2, h, 4, w / 2, h, 90)
        g.add_color_stop_rgba(0, *C.GOLD, 0.22)
        g.add_color_stop_rgba(1, *C.GOLD, 0.0)
        ctx.set_source(g)
        ctx.paint()
    else:
        ctx.set_source_rgba(1, 1, 1, 0.16)
        ctx.rectangle(0, 1.5, w, 1)
        ctx.fill()
    ctx.restore()
    # gilt hairline inside the edge
    C.rounded_rect(ctx, 4.5, 4.5, w - 9, h - 9, 3)
    ctx.set_line_width(0.8)
    ctx.set_source_rgba(*C.GOLD, 0.95 if pressed else 0.5)
    ctx.stroke()
    off = 1 if pressed else 0
    # medallion with the icon
    cx, cy, r = 30, 29 + off, 16
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    if pressed:
        ctx.set_source(C.gold_metal(cy - r, cy + r))
    else:
        g = cairo.RadialGradient(cx - 4, cy - 5, 2, cx, cy, r)
        g.add_color_stop_rgb(0, *C.hexrgb("3b4b63"))
        g.add_color_stop_rgb(1, *C.hexrgb("141b26"))
        ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_line_width(1.4)
    ctx.set_source(C.gold_metal(cy - r, cy + r, 1.0 if pressed else 0.95))
    ctx.stroke()
    ctx.set_source_rgb(*(C.INK if pressed else C.GOLD_LIGHT))
    icon(ctx, cx, cy, 19)
    text = C.fit_font(ctx, text, 18, 100)
    C.engraved(ctx, text, 55, 35 + off, C.GOLD_LIGHT if pressed else C.PARCHMENT, align="left",
               shadow=(0, 0, 0, 0.7), dy=1.2)


# ------------------------------------------------------------------ the other buttons

def back_tag(x, y, w, h):
    """A label tag pointing left."""
    def path(c):
        r = 5
        c.new_path()
        c.move_to(x + h * 0.42, y)
        c.line_to(x + w - r, y)
        c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
        c.line_to(x + w, y + h - r)
        c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
        c.line_to(x + h * 0.42, y + h)
        c.line_to(x + 1.5, y + h / 2 + 1.5)
        c.curve_to(x, y + h / 2 + 0.5, x, y + h / 2 - 0.5, x + 1.5, y + h / 2 - 1.5)
        c.close_path()
    return path


def back_btn(ctx, pressed):
    # 74 x 50 at x -8: the tag lives in x 12..70 so none of it is cut off at the screen edge
    x, y, w, h = 13, 10, 57, 30
    col = face(ctx, x, y, w, h, 5, "slate", pressed, path=back_tag(x, y, w, h))
    label(ctx, "Back", x + 10 + (w - 10) / 2, y + 20, col, 15, pressed=pressed)


def gal_back(ctx, pressed):
    x, y, w, h = 5, 7, 67, 31
    col = face(ctx, x, y, w, h, 5, "glass", pressed, path=back_tag(x, y, w, h))
    label(ctx, "Back", x + 10 + (w - 10) / 2, y + 21, col, 15, pressed=pressed)


def gal_arrow(direction):
    def draw(ctx, pressed):
        # 120 x 200; the disc sits towards the screen edge side of the frame
        cx = 40 if direction < 0 else 80
        cy, r = 100, 27
        ctx.arc(cx, cy, r + 3, 0, 2 * math.pi)
        g = cairo.RadialGradient(cx, cy, r, cx, cy, r + 6)
        g.add_color_stop_rgba(0, 0, 0, 0, 0.35)
        g.add_color_stop_rgba(1, 0, 0, 0, 0)
        ctx.set_source(g)
        ctx.arc(cx, cy, r + 6, 0, 2 * math.pi)
        ctx.fill()
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        if pressed:
            ctx.set_source(C.gold_metal(cy - r, cy + r))
        else:
            ctx.set_source_rgba(*C.INK, 0.55)
        ctx.fill_preserve()
        ctx.set_line_width(1.6)
        ctx.set_source_rgba(*C.GOLD_LIGHT, 0.95)
        ctx.stroke()
        ctx.set_source_rgba(*(C.INK if pressed else C.PARCHMENT), 1)
        icons.chevron(ctx, cx + direction * 2, cy + (1 if pressed else 0), 26, direction, weight=0.17)
    return draw


def agree(ctx, pressed):
    col = face(ctx, 3, 3, 94, 33, 16.5, "gold", pressed)
    centred_label_with_icon(ctx, "I Agree", icons.check, (3, 3, 94, 33), col, 16, pressed, icon_size=13)


def map_type(text, dx):
    def draw(ctx, active):
        # 70 x 28; the image's "pressed" state is the map type that is in use
        x, y, w, h = dx, 2, 64, 24
        col = face(ctx, x, y, w, h, 12, "glass", active)
        # A longer word (Satellite) is set smaller, clear of the pill's rounded ends.
        C.font(ctx, 12.5, C.SANS, bold=True)
        size = min(12.5, 12.5 * (w - 14) / C.text_width(ctx, text))
        label(ctx, text, x + w / 2, y + 12 + size * 0.36, col, size, family=C.SANS)
    return draw


def bar_icon_button(text, icon, w):
    def draw(ctx, pressed):
        x, y, bw, bh = 1.5, 1.5, w - 3, 32
        col = face(ctx, x, y, bw, bh, 6, "slate", pressed)
        off = 1 if pressed else 0
        ctx.set_source_rgb(*col[:3])
        icon(ctx, w / 2, 13 + off, 15)
        C.font(ctx, 8.5, C.SANS, bold=True)
        C.engraved(ctx, text, w / 2, 28.5 + off, col, shadow=(0, 0, 0, 0.6))
    return draw


def addalbum(ctx, pressed):
    col = face(ctx, 1.5, 1.5, 112, 32, 6, "slate", pressed)
    centred_label_with_icon(ctx, "Photo Album", icons.album, (1.5, 1.5, 112, 32), col, 13.5, pressed,
                            icon_size=17)


def close_btn(ctx, pressed):
    # 92 x 52, used at y -10, -2 and 0: the pill keeps to y 11..41
    col = face(ctx, 6, 11, 80, 30, 8, "slate", pressed)
    centred_label_with_icon(ctx, "Close", icons.cross, (6, 11, 80, 30), col, 15, pressed, icon_size=11)


def save_btn(ctx, pressed):
    # 101 x 51 at x 228: only x 0..92 is on screen
    col = face(ctx, 6, 11, 80, 30, 8, "gold", pressed)
    centred_label_with_icon(ctx, "Save", icons.check, (6, 11, 80, 30), col, 15, pressed, icon_size=12)


def guide_arrow(direction):
    def draw(ctx, pressed):
        col = face(ctx, 2, 2, 43, 28, 7, "slate", pressed)
        ctx.set_source_rgb(*col[:3])
        icons.chevron(ctx, 23.5 + direction * 1, 16 + (1 if pressed else 0), 18, direction, weight=0.17)
    return draw


def make(out):
    for stem, text, icon in MENU:
        render_pair(out, stem + "_btn", 160, 58, lambda ctx, p, t=text, i=icon: menu_tile(ctx, t, i, p))
    render_pair(out, "back_btn", 74, 50, back_btn)
    render_pair(out, "gal_back_btn", 77, 45, gal_back)
    render_pair(out, "gal_backward_btn", 120, 200, gal_arrow(-1))
    render_pair(out, "gal_forward_btn", 120, 200, gal_arrow(1))
    render_pair(out, "Agreebtn", 100, 40, agree)
    render_pair(out, "googlebtn", 70, 28, map_type("Map", 2))
    render_pair(out, "satillitebtn", 70, 28, map_type("Satellite", 4))
    render_pair(out, "camera1_btn", 55, 35, bar_icon_button("Camera", icons.camera, 55))
    render_pair(out, "map1_btn", 55, 35, bar_icon_button("Map", icons.pin, 55))
    render_pair(out, "overly_btn", 73, 35, bar_icon_button("Overlay", icons.overlay, 73))
    render_pair(out, "addalbum_btn", 115, 35, addalbum)
    render_pair(out, "cancel_btn", 92, 52, close_btn)
    render_pair(out, "save_btn", 101, 51, save_btn)
    render_pair(out, "backward_btn", 47, 32, guide_arrow(-1))
    render_pair(out, "forward_btn", 47, 32, guide_arrow(1))


def main():
    make(C.out_dir())


if __name__ == "__main__":
    main()
