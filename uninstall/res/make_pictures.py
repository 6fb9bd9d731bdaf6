#!/usr/bin/python3
"""Draws the uninstaller's PNG pictures and its icon into png/ beside this script.

Run with Debian's interpreter (it has PIL): /usr/bin/python3 make_pictures.py
Sizes and state-frame layouts are fixed by the skin table (skins.xml); every picture
is drawn at four times its size and reduced, which gives smooth edges. Each skin picture
is drawn for screens at 100 % (png/), 150 % (png/150/) and 200 % (png/200/) scale, so
that high-DPI screens get sharp pictures rather than enlarged ones.
"""
import math
import os

from PIL import Image, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "png")
SCALE = 4
K = 1.0  # the screen scale being drawn; every size below is a 100 % size


def px(v):
    """A 100 % length in pixels of the scale being drawn."""
    return int(math.floor(v * K + 0.5))


def s(v):
    """A 100 % length in pixels of the supersampled canvas."""
    return int(math.floor(v * K * SCALE + 0.5))

ACCENT = (38, 132, 255)
ACCENT_HOVER = (70, 152, 255)
ACCENT_PRESSED = (24, 104, 214)
NIGHT_TOP = (33, 47, 74)
NIGHT_BOTTOM = (24, 32, 52)


def canvas(w, h):
    return Image.new("RGBA", (s(w), s(h)), (0, 0, 0, 0))


def reduce(img, w, h):
    return img.resize((px(w), px(h)), Image.LANCZOS)


def vertical_gradient(w, h, top, bottom, alpha=255):
    img = Image.new("RGBA", (w, h))
    px = img.load()
    for y in range(h):
        t = y / max(1, h - 1)
        c = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        for x in range(w):
            px[x, y] = c + (alpha,)
    return img


def blend_over(img, draw):
    """Draws with `draw(ImageDraw)` on a layer of its own and blends it over `img`
    (ImageDraw alone would replace the pixels below, translucency included)."""
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    draw(ImageDraw.Draw(layer))
    img.alpha_composite(layer)
    return img


def rounded_mask(w, h, radius):
    mask = Image.new("L", (s(w), s(h)), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, s(w) - 1, s(h) - 1), s(radius), fill=255)
    return reduce(mask, w, h)


def frame_border():
    """70x70 nine-cell frame: a soft shadow 10 px wide around a dark rounded panel."""
    w = h = px(70)
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    shadow = Image.new("L", (w, h), 0)
    ImageDraw.Draw(shadow).rounded_rectangle((px(8), px(9), px(61), px(62)), px(8), fill=120)
    shadow = shadow.filter(ImageFilter.GaussianBlur(4 * K))
    img.paste((8, 12, 24, 255), (0, 0), shadow)
    panel = rounded_mask(50, 50, 6)
    img.paste(NIGHT_BOTTOM + (255,), (px(10), px(10)), panel)
    return img


def background(w, h, top, bottom, glow):
    """Calm panel: a vertical gradient, a faint light from the top left, a thin rim."""
    pw, ph = px(w), px(h)
    img = vertical_gradient(pw, ph, top, bottom)
    light = Image.new("L", (pw, ph), 0)
    ImageDraw.Draw(light).ellipse((-pw // 2, -ph, pw, ph // 2), fill=glow)
    light = light.filter(ImageFilter.GaussianBlur(min(pw, ph) // 5))
    img = Image.composite(Image.new("RGBA", (pw, ph), (90, 130, 200, 255)), img,
                          light.point(lambda v: v // 4))
    rim = canvas(w, h)
    ImageDraw.Draw(rim).rounded_rectangle(
        (s(1), s(1), s(w) - s(1) - 1, s(h) - s(1) - 1), s(6),
        outline=(255, 255, 255, 28), width=s(1))
    img.alpha_composite(reduce(rim, w, h))
    img.putalpha(rounded_mask(w, h, 6))
    return img


def button_strip(fill_colours, outline, w=40, h=30):
    """Three state frames (normal, hover, pressed) of a pill button, side by side."""
    strip = Image.new("RGBA", (px(w) * 3, px(h)), (0, 0, 0, 0))
    for i, fill in enumerate(fill_colours):
        frame = canvas(w, h)
        ImageDraw.Draw(frame).rounded_rectangle(
            (s(1), s(1), s(w) - s(1) - 1, s(h) - s(1) - 1), s(13),
            fill=fill, outline=outline, width=s(1))
        if i < 2:  # a soft highlight on the upper half of the raised states
            frame = blend_over(frame, lambda d: d.rounded_rectangle(
                (s(3), s(2), s(w) - s(3), s(h) // 2), s(11), fill=(255, 255, 255, 22)))
        strip.alpha_composite(reduce(frame, w, h), (i * px(w), 0))
    return strip


def check_box():
    """Four 16x16 frames: unchecked, unchecked hovered, checked, checked hovered."""
    strip = Image.new("RGBA", (px(16) * 4, px(16)), (0, 0, 0, 0))
    looks = [((255, 255, 255, 30), (255, 255, 255, 150), False),
             ((255, 255, 255, 60), (255, 255, 255, 230), False),
             (ACCENT + (255,), ACCENT + (255,), True),
             (ACCENT_HOVER + (255,), ACCENT_HOVER + (255,), True)]
    for i, (fill, rim, checked) in enumerate(looks):
        frame = canvas(16, 16)
        d = ImageDraw.Draw(frame)
        d.rounded_rectangle((s(1), s(1), s(15) - 1, s(15) - 1), s(3),
                            fill=fill, outline=rim, width=s(1))
        if checked:
            d.line([(s(4), s(8)), (s(7), s(11)), (s(12), s(5))],
                   fill=(255, 255, 255, 255), width=s(2), joint="curve")
        strip.alpha_composite(reduce(frame, 16, 16), (i * px(16), 0))
    return strip


def close_button():
    """Two 30x30 frames: a light cross, and the cross on a red disc while hovered."""
    strip = Image.new("RGBA", (px(30) * 2, px(30)), (0, 0, 0, 0))
    for i in range(2):
        frame = canvas(30, 30)
        d = ImageDraw.Draw(frame)
        if i == 1:
            d.ellipse((s(5), s(5), s(25), s(25)), fill=(232, 72, 72, 255))
        colour = (255, 255, 255, 255) if i else (255, 255, 255, 170)
        a, b = s(11), s(19)
        d.line([(a, a), (b, b)], fill=colour, width=s(2))
        d.line([(a, b), (b, a)], fill=colour, width=s(2))
        strip.alpha_composite(reduce(frame, 30, 30), (i * px(30), 0))
    return strip


def notice_icon(size=66):
    """A round amber badge with an exclamation mark and a soft glow."""
    img = canvas(size, size)
    ImageDraw.Draw(img).ellipse((s(3), s(3), s(size - 3), s(size - 3)), fill=(255, 176, 32, 70))
    img = blend_over(img, lambda d: d.ellipse((s(6), s(6), s(size - 6), s(size - 6)),
                                              fill=(255, 184, 48, 255)))
    img = blend_over(img, lambda d: d.ellipse((s(10), s(8), s(size - 10), s(size // 2)),
                                              fill=(255, 255, 255, 40)))
    d = ImageDraw.Draw(img)
    cx = s(size) // 2
    d.rounded_rectangle((cx - s(3), s(17), cx + s(3), s(40)), s(3), fill=(255, 255, 255, 255))
    d.ellipse((cx - s(4), s(44), cx + s(4), s(52)), fill=(255, 255, 255, 255))
    return reduce(img, size, size)


def bar(colour):
    """10x4 three-cell strip with rounded 4-pixel caps."""
    img = canvas(10, 4)
    ImageDraw.Draw(img).rounded_rectangle((0, 0, s(10) - 1, s(4) - 1), s(2), fill=colour)
    return reduce(img, 10, 4)


def program_icon():
    img = Image.new("RGBA", (64 * SCALE, 64 * SCALE), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    u = SCALE
    d.rounded_rectangle((2 * u, 2 * u, 62 * u, 62 * u), 14 * u, fill=ACCENT + (255,))
    # a bin: lid, handle and body with three ribs
    d.rounded_rectangle((16 * u, 18 * u, 48 * u, 22 * u), 2 * u, fill=(255, 255, 255, 255))
    d.rounded_rectangle((27 * u, 13 * u, 37 * u, 19 * u), 2 * u, outline=(255, 255, 255, 255),
                        width=2 * u)
    d.rounded_rectangle((19 * u, 24 * u, 45 * u, 52 * u), 3 * u, fill=(255, 255, 255, 255))
    for x in (26, 32, 38):
        d.line([(x * u, 29 * u), (x * u, 47 * u)], fill=ACCENT + (255,), width=2 * u)
    return img.resize((64, 64), Image.LANCZOS)


def skin_pictures():
    return {
        1000: frame_border(),
        1999: background(600, 370, (30, 58, 92), NIGHT_BOTTOM, 180),
        2000: background(400, 260, NIGHT_TOP, NIGHT_BOTTOM, 140),
        2001: button_strip([ACCENT + (255,), ACCENT_HOVER + (255,), ACCENT_PRESSED + (255,)],
                           (255, 255, 255, 40)),
        2002: button_strip([(240, 243, 248, 255), (255, 255, 255, 255), (214, 220, 230, 255)],
                           (255, 255, 255, 90)),
        2003: check_box(),
        2004: close_button(),
        2006: notice_icon(),
        2008: bar(ACCENT_HOVER + (255,)),
        2009: bar((255, 255, 255, 46)),
    }


def main():
    global K
    for percent in (100, 150, 200):
        K = percent / 100
        folder = OUT if percent == 100 else os.path.join(OUT, str(percent))
        os.makedirs(folder, exist_ok=True)
        for number, picture in skin_pictures().items():
            picture.save(os.path.join(folder, f"{number}.png"), optimize=True)
    program_icon().save(os.path.join(OUT, "101.ico"), sizes=[(16, 16), (32, 32), (48, 48), (64, 64)])


if __name__ == "__main__":
    main()
