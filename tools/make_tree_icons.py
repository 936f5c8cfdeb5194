#!/usr/bin/env python3
"""Writes the small 20 x 20 pictures of the settings tree (res/pic/*.ico): simple grey shapes drawn here,
stored as 32-bit icons. Run from the repository root; the files are committed."""
import struct
from pathlib import Path

SIZE = 20
GREY = (110, 110, 110, 255)
LIGHT = (190, 190, 190, 255)
WHITE = (255, 255, 255, 255)


def blank():
    return [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]


def rect(img, x0, y0, x1, y1, colour):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            img[y][x] = colour


def frame(img, x0, y0, x1, y1, colour):
    rect(img, x0, y0, x1, y0, colour)
    rect(img, x0, y1, x1, y1, colour)
    rect(img, x0, y0, x0, y1, colour)
    rect(img, x1, y0, x1, y1, colour)


def disc(img, cx, cy, r, colour):
    for y in range(SIZE):
        for x in range(SIZE):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                img[y][x] = colour


def folder():
    img = blank()
    rect(img, 2, 4, 8, 6, GREY)
    rect(img, 2, 6, 17, 16, GREY)
    rect(img, 3, 8, 16, 15, LIGHT)
    return img


def settings():
    img = blank()
    disc(img, 10, 10, 8, GREY)
    disc(img, 10, 10, 3, WHITE)
    for x, y in ((10, 1), (10, 18), (1, 10), (18, 10)):
        rect(img, x - 1, y - 1, x + 1, y + 1, GREY)
    return img


def menu():
    img = blank()
    frame(img, 2, 2, 17, 17, GREY)
    for y in (6, 10, 14):
        rect(img, 5, y, 14, y, GREY)
    return img


def messages():
    img = blank()
    rect(img, 2, 5, 17, 15, GREY)
    rect(img, 3, 6, 16, 14, LIGHT)
    for i in range(7):
        img[6 + i][3 + i] = GREY
        img[6 + i][16 - i] = GREY
    return img


def buttons():
    img = blank()
    for y in (3, 8, 13):
        for x in (3, 8, 13):
            rect(img, x, y, x + 3, y + 3, GREY)
    return img


def gps():
    img = blank()
    disc(img, 10, 8, 6, GREY)
    disc(img, 10, 8, 2, WHITE)
    for i in range(5):
        rect(img, 10 - (4 - i), 13 + i, 10 + (4 - i), 13 + i, GREY)
    return img


def man_down():
    img = blank()
    disc(img, 4, 14, 2, GREY)
    rect(img, 7, 13, 17, 15, GREY)
    rect(img, 2, 17, 18, 17, LIGHT)
    return img


def radio(colour):
    img = blank()
    rect(img, 12, 1, 13, 5, GREY)
    rect(img, 5, 5, 14, 18, GREY)
    rect(img, 7, 7, 12, 10, colour)
    for y in (12, 14, 16):
        rect(img, 7, y, 12, y, LIGHT)
    return img


def channel(colour, highlighted):
    img = blank()
    disc(img, 10, 10, 7, colour if highlighted else GREY)
    disc(img, 10, 10, 4, WHITE)
    disc(img, 10, 10, 2, colour)
    return img


def ico(img):
    """One 32-bit image: BITMAPINFOHEADER, bottom-up BGRA rows, then the 1-bit AND mask (all 0)."""
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(img) for (r, g, b, a) in row)
    mask_row = ((SIZE + 31) // 32) * 4
    mask = bytes(mask_row * SIZE)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    body = header + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(body), 22)
    return directory + body


PICTURES = {
    "grey_folder.ico": folder(),
    "grey_general_settings.ico": settings(),
    "grey_menu.ico": menu(),
    "grey_messages.ico": messages(),
    "grey_buttons.ico": buttons(),
    "grey_gps.ico": gps(),
    "grey_man_down.ico": man_down(),
    "one_radio_z.ico": radio((70, 130, 200, 255)),
    "one_radio_n.ico": radio((80, 170, 90, 255)),
    "one_radio_l.ico": radio((200, 140, 50, 255)),
    "one_radio_m.ico": radio((160, 160, 160, 255)),
    "analog_chn_def.ico": channel((70, 130, 200, 255), False),
    "digital_chn_def.ico": channel((80, 170, 90, 255), False),
    "mix_chn_def.ico": channel((200, 140, 50, 255), False),
    "analog_chn_hl.ico": channel((70, 130, 200, 255), True),
    "digital_chn_hl.ico": channel((80, 170, 90, 255), True),
    "mix_chn_hl.ico": channel((200, 140, 50, 255), True),
}

if __name__ == "__main__":
    out = Path("res/pic")
    out.mkdir(parents=True, exist_ok=True)
    for name, image in PICTURES.items():
        (out / name).write_bytes(ico(image))
