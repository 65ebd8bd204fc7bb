#!/usr/bin/env python3
"""Writes the small maps of the editor-comparison test, one feature each,
with their pictures. Run it from anywhere after changing it; the output is
kept in the repository so the test needs nothing but the editor's renderer.
"""
import base64
import gzip
import os
import struct
import subprocess
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, w, h, pixel):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            raw.extend(bytes(pixel(x, y)))

    def chunk(kind, data):
        c = struct.pack('>I', len(data)) + kind + data
        return c + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(png)


def tiles_pixel(x, y):
    """4 x 4 tiles of 16 px: a gradient per tile and a white mark in its top-left
    corner, so every flip and rotation shows."""
    tx, ty, px, py = x // 16, y // 16, x % 16, y % 16
    tid = ty * 4 + tx
    if px < 6 and py < 3 or px < 2 and py < 9:
        return (255, 255, 255, 255)
    return (30 + 13 * px, 30 + 13 * py, (tid * 53) % 256, 255)


def keyed_pixel(x, y):
    """2 x 2 tiles of 16 px on magenta: a disc per tile."""
    px, py, tid = x % 16, y % 16, (y // 16) * 2 + x // 16
    if (px - 7.5) ** 2 + (py - 7.5) ** 2 > 36:
        return (255, 0, 255, 255)
    return (60 * tid + 40, 200 - 40 * tid, 90, 255)


def big_pixel(x, y):
    """2 x 2 tiles of 32 x 48 px: opaque blocks with a clear 3 px border."""
    px, py, tid = x % 32, y % 48, (y // 48) * 2 + x // 32
    if px < 3 or py < 3 or px > 28 or py > 44:
        return (0, 0, 0, 0)
    colours = [(220, 60, 60), (60, 200, 80), (70, 90, 230), (230, 200, 40)]
    r, g, b = colours[tid]
    return (r - py, g - px, b, 255)


def mid_pixel(x, y):
    """2 x 1 tiles of 24 px, half transparent stripes."""
    px, tid = x % 24, x // 24
    return (250 - 90 * tid, 120, 60 + 150 * tid, 255 if (px // 4) % 2 == 0 else 128)


def pictures():
    write_png('pictures/tiles.png', 64, 64, tiles_pixel)
    write_png('pictures/keyed.png', 32, 32, keyed_pixel)
    write_png('pictures/big.png', 64, 96, big_pixel)
    write_png('pictures/mid.png', 48, 24, mid_pixel)
    write_png('pictures/obj_tall.png', 16, 40,
              lambda x, y: (200, 40 + 5 * y, 30 + 10 * x, 255 if x > 1 else 0))
    write_png('pictures/obj_wide.png', 44, 20,
              lambda x, y: (30 + 5 * x, 210, 40 + 10 * y, 255))
    write_png('pictures/obj_disc.png', 24, 24,
              lambda x, y: (250, 250, 80, 255 if (x - 11.5) ** 2 + (y - 11.5) ** 2 < 121 else 0))
    write_png('pictures/backdrop.png', 80, 40,
              lambda x, y: (3 * x, 6 * y, 200, 255 if x < 60 else 120))


TILES = '''<tileset firstgid="{first}" name="tiles{first}" tilewidth="16" tileheight="16" tilecount="16" columns="4">
{extra}  <image source="pictures/tiles.png" width="64" height="64"/>
 </tileset>
'''


def tiles(first=1, extra=''):
    return TILES.format(first=first, extra=extra)


def csv(gids, width):
    rows = [','.join(str(g) for g in gids[i:i + width]) for i in range(0, len(gids), width)]
    return '\n' + ',\n'.join(rows) + '\n'


def layer(name, w, h, gids, attrs=''):
    return (f' <layer name="{name}" width="{w}" height="{h}"{attrs}>\n'
            f'  <data encoding="csv">{csv(gids, w)}</data>\n </layer>\n')


def tmx(name, w, h, body, attrs='', tw=16, th=16, props='', infinite=False, order='right-down'):
    head = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" '
            f'renderorder="{order}" width="{w}" height="{h}" tilewidth="{tw}" '
            f'tileheight="{th}" infinite="{1 if infinite else 0}"{attrs}>\n')
    if props:
        head += f' <properties>\n{props} </properties>\n'
    with open(os.path.join(HERE, name), 'w') as f:
        f.write(head + body + '</map>\n')


def pattern(w, h, first=1, count=16, step=5):
    return [first + (i * step + i // w) % count for i in range(w * h)]


H, V, D = 0x80000000, 0x40000000, 0x20000000


def maps():
    # Every combination of the three flip bits, on two tiles.
    flags = [0, H, V, H | V, D, D | H, D | V, D | H | V]
    gids = [6 | f for f in flags] + [11 | f for f in flags]
    tmx('flips.tmx', 8, 2, tiles() + layer('flipped', 8, 2, gids))

    tmx('colour-key.tmx', 4, 4,
        tiles() +
        ' <tileset firstgid="17" name="keyed" tilewidth="16" tileheight="16" tilecount="4" columns="2">\n'
        '  <image source="pictures/keyed.png" trans="ff00ff" width="32" height="32"/>\n'
        ' </tileset>\n' +
        layer('ground', 4, 4, pattern(4, 4)) +
        layer('keyed', 4, 4, [17, 18, 19, 20, 20, 0, 17, 18, 19, 17, 0, 20, 18, 19, 20, 17]))

    tmx('tile-offset.tmx', 6, 4,
        tiles() + tiles(17, '  <tileoffset x="5" y="-3"/>\n') +
        layer('ground', 6, 4, pattern(6, 4)) +
        layer('shifted', 6, 4, [0 if i % 3 == 1 else 17 + (i * 7) % 16 for i in range(24)]))

    g = pattern(6, 4)
    sparse = [x if i % 2 == 0 else 0 for i, x in enumerate(pattern(6, 4, step=3))]
    tmx('groups.tmx', 6, 4,
        tiles() + layer('ground', 6, 4, g) +
        ' <group name="outer" opacity="0.6" offsetx="8" offsety="4">\n' +
        layer('in-outer', 6, 4, sparse) +
        '  <group name="inner" offsetx="3" offsety="-5" tintcolor="#ff80c0ff" opacity="0.8">\n' +
        layer('in-inner', 6, 4, list(reversed(sparse)), ' opacity="0.9"') +
        '  </group>\n'
        '  <group name="hidden" visible="0">\n' +
        layer('in-hidden', 6, 4, g) +
        '  </group>\n'
        ' </group>\n' +
        layer('hidden-top', 6, 4, g, ' visible="0"') +
        layer('half', 6, 4, [x if i % 5 == 0 else 0 for i, x in enumerate(g)], ' opacity="0.5"'))

    tmx('image-layer.tmx', 8, 5,
        tiles() +
        ' <imagelayer name="back" offsetx="10" offsety="6" opacity="0.8">\n'
        '  <image source="pictures/backdrop.png" width="80" height="40"/>\n'
        ' </imagelayer>\n' +
        layer('middle', 8, 5, [x if i % 4 == 0 else 0 for i, x in enumerate(pattern(8, 5))]) +
        ' <imagelayer name="front" offsetx="50" offsety="30" tintcolor="#c0ffa0">\n'
        '  <image source="pictures/obj_disc.png" width="24" height="24"/>\n'
        ' </imagelayer>\n')

    tmx('image-layer-repeat.tmx', 10, 6,
        ' <imagelayer name="tiled" offsetx="7" offsety="5" repeatx="1" repeaty="1">\n'
        '  <image source="pictures/obj_wide.png" width="44" height="20"/>\n'
        ' </imagelayer>\n')

    tmx('layer-offset.tmx', 6, 4,
        tiles() + layer('ground', 6, 4, pattern(6, 4)) +
        layer('right-down', 6, 4, [x if i % 3 == 0 else 0 for i, x in enumerate(pattern(6, 4, step=3))],
              ' offsetx="7" offsety="5"') +
        layer('left-up', 6, 4, [x if i % 4 == 1 else 0 for i, x in enumerate(pattern(6, 4, step=9))],
              ' offsetx="-4" offsety="-9"'))

    tmx('parallax.tmx', 6, 4,
        tiles() + layer('ground', 6, 4, pattern(6, 4)) +
        layer('far', 6, 4, [x if i % 3 == 0 else 0 for i, x in enumerate(pattern(6, 4, step=3))],
              ' parallaxx="0.5" parallaxy="0.25"') +
        ' <group name="near" parallaxx="1.5">\n' +
        layer('nearer', 6, 4, [x if i % 4 == 1 else 0 for i, x in enumerate(pattern(6, 4, step=9))],
              ' parallaxx="2"') +
        ' </group>\n')

    tmx('tint.tmx', 6, 4,
        tiles() + layer('blue', 6, 4, pattern(6, 4), ' tintcolor="#4080ff"') +
        layer('faint', 6, 4, [x if i % 2 == 0 else 0 for i, x in enumerate(pattern(6, 4, step=7))],
              ' tintcolor="#ff80ff40" opacity="0.5"'))

    os.makedirs(os.path.join(HERE, 'tilesets'), exist_ok=True)
    with open(os.path.join(HERE, 'tilesets/outline.tsx'), 'w') as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<tileset version="1.8" tiledversion="1.8.2" name="outline" tilewidth="16" '
                'tileheight="16" spacing="0" margin="0" tilecount="16" columns="4">\n'
                ' <tileoffset x="2" y="1"/>\n'
                ' <image source="../pictures/tiles.png" width="64" height="64"/>\n'
                '</tileset>\n')
    tmx('external-tileset.tmx', 6, 4,
        ' <tileset firstgid="1" source="tilesets/outline.tsx"/>\n' +
        layer('ground', 6, 4, pattern(6, 4, step=7)))

    tmx('image-collection.tmx', 8, 5,
        tiles() +
        ' <tileset firstgid="17" name="things" tilewidth="44" tileheight="40" tilecount="3" columns="0">\n'
        '  <grid orientation="orthogonal" width="1" height="1"/>\n'
        '  <tile id="0"><image width="16" height="40" source="pictures/obj_tall.png"/></tile>\n'
        '  <tile id="1"><image width="44" height="20" source="pictures/obj_wide.png"/></tile>\n'
        '  <tile id="4"><image width="24" height="24" source="pictures/obj_disc.png"/></tile>\n'
        ' </tileset>\n' +
        layer('ground', 8, 5, pattern(8, 5)) +
        layer('things', 8, 5, [0, 0, 17, 0, 18, 0, 0, 21,
                               0, 21, 0, 18, 0, 17, 0, 0,
                               17, 0, 0, 21, 0, 0, 18, 0,
                               0, 18, 0, 0, 17, 21, 0, 17,
                               21, 0, 17, 0, 0, 18, 0, 21]))

    # One layer in every encoding the editor writes.
    gids = pattern(6, 4, step=7)
    raw = b''.join(struct.pack('<I', x) for x in gids)
    datas = {
        'csv': ('encoding="csv"', csv(gids, 6)),
        'xml': ('', '\n' + ''.join(f'   <tile gid="{x}"/>\n' if x else '   <tile/>\n'
                                   for x in gids) + '  '),
        'base64': ('encoding="base64"', base64.b64encode(raw).decode()),
        'zlib': ('encoding="base64" compression="zlib"', base64.b64encode(zlib.compress(raw)).decode()),
        'gzip': ('encoding="base64" compression="gzip"',
                 base64.b64encode(gzip.compress(raw, mtime=0)).decode()),
        'zstd': ('encoding="base64" compression="zstd"',
                 base64.b64encode(subprocess.run(['zstd', '-q', '-c', '-19'], input=raw,
                                                 capture_output=True, check=True).stdout).decode()),
    }
    for name, (attrs, data) in datas.items():
        tmx(f'encoding-{name}.tmx', 6, 4,
            tiles() + f' <layer name="ground" width="6" height="4">\n  <data {attrs}>{data}</data>\n </layer>\n')

    tmx('animation.tmx', 6, 3,
        tiles('1', '  <tile id="0"><animation><frame tileid="3" duration="100"/>'
                   '<frame tileid="7" duration="150"/><frame tileid="9" duration="100"/></animation></tile>\n'
                   '  <tile id="1"><animation><frame tileid="12" duration="60"/>'
                   '<frame tileid="13" duration="60"/></animation></tile>\n') +
        layer('moving', 6, 3, [1, 2, 5, 1, 2, 6, 2, 1, 7, 2, 1, 8, 1 | H, 2 | V, 9, 1, 2, 10]),
        props='  <property name="compare-advance-ms" type="int" value="180"/>\n')

    def chunk(x, y, w, h, step):
        return (f'   <chunk x="{x}" y="{y}" width="{w}" height="{h}">{csv(pattern(w, h, step=step), w)}'
                '</chunk>\n')
    tmx('infinite.tmx', 4, 4,
        tiles() +
        ' <layer name="near" width="4" height="4">\n  <data encoding="csv">\n' +
        chunk(-16, -16, 16, 16, 5) + chunk(0, 0, 16, 16, 3) + '  </data>\n </layer>\n'
        ' <layer name="far" width="4" height="4">\n  <data encoding="csv">\n' +
        chunk(16, -16, 16, 16, 7) + '  </data>\n </layer>\n',
        infinite=True)

    # Tile objects: stretched, mirrored, turned about their bottom-left corner.
    tmx('tile-objects.tmx', 8, 8,
        tiles() +
        ' <objectgroup name="things" opacity="0.9" offsetx="3" offsety="2">\n'
        '  <object id="1" gid="6" x="8" y="24"/>\n'
        f'  <object id="2" gid="{7 | H}" x="24" y="40" width="32" height="16"/>\n'
        '  <object id="3" gid="6" x="32" y="64" width="48" height="16" rotation="90"/>\n'
        '  <object id="5" gid="12" x="80" y="40" width="16" height="16" visible="0"/>\n'
        f'  <object id="6" gid="{10 | V}" x="64" y="72" rotation="180"/>\n'
        f'  <object id="7" gid="{11 | H}" x="88" y="100" width="32" height="16" rotation="-90"/>\n'
        ' </objectgroup>\n'
        # Sampled differently by the two renderers: left out of the comparison.
        ' <objectgroup name="free-angle">\n'
        f'  <object id="4" gid="{9 | V}" x="64" y="120" width="40" height="24" rotation="-30"/>\n'
        ' </objectgroup>\n')

    # Tiles larger than the grid, from two tilesets, overlapping: the order counts.
    big = (' <tileset firstgid="1" name="big" tilewidth="32" tileheight="48" tilecount="4" columns="2">\n'
           '  <image source="pictures/big.png" width="64" height="96"/>\n </tileset>\n'
           ' <tileset firstgid="5" name="mid" tilewidth="24" tileheight="24" tilecount="2" columns="2">\n'
           '  <tileoffset x="-4" y="3"/>\n'
           '  <image source="pictures/mid.png" width="48" height="24"/>\n </tileset>\n')
    gids = [(i * 5 + i // 7) % 7 for i in range(7 * 5)]
    for order in ('right-down', 'right-up', 'left-down', 'left-up'):
        tmx(f'render-order-{order}.tmx', 7, 5, big + layer('stack', 7, 5, gids), order=order)


if __name__ == '__main__':
    pictures()
    maps()
