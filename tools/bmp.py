"""Device-independent bitmaps: a writer for palette pictures (1, 4 and 8 bits,
uncompressed or run-length encoded) and a small reader used by the tests.

Pixels are given as rows of palette indices, top row first; the file stores
them bottom-up as the format wants.
"""
import struct

BI_RGB, BI_RLE8, BI_RLE4 = 0, 1, 2
COMPRESSION = {"none": BI_RGB, "rle8": BI_RLE8, "rle4": BI_RLE4}
FILE_HEADER = 14
INFO_HEADER = 40


class BmpError(Exception):
    pass


def row_bytes(row, bits):
    """One uncompressed row, packed and padded to a 4-byte boundary."""
    per_byte = 8 // bits
    out = bytearray()
    for start in range(0, len(row), per_byte):
        value = 0
        chunk = row[start:start + per_byte]
        for k in range(per_byte):
            value <<= bits
            if k < len(chunk):
                value |= chunk[k]
        out.append(value)
    while len(out) % 4:
        out.append(0)
    return bytes(out)


def _run_length(row, i, bits):
    """How many pixels from i one encoded run can cover (at most 255).
    RLE8 repeats one index; RLE4 repeats a pair of indices alternately."""
    n = len(row)
    j = i + 1
    if bits == 8:
        while j < n and j - i < 255 and row[j] == row[i]:
            j += 1
    else:
        pair = (row[i], row[i + 1] if i + 1 < n else row[i])
        while j < n and j - i < 255 and row[j] == pair[(j - i) % 2]:
            j += 1
    return j - i


def _encoded(row, i, count, bits):
    if bits == 8:
        return bytes((count, row[i]))
    second = row[i + 1] if count > 1 else 0
    return bytes((count, (row[i] << 4) | second))


def _absolute(pixels, bits):
    """An absolute run (3 to 255 pixels), padded to a 16-bit boundary."""
    out = bytearray((0, len(pixels)))
    if bits == 8:
        out += bytes(pixels)
    else:
        for k in range(0, len(pixels), 2):
            hi = pixels[k]
            lo = pixels[k + 1] if k + 1 < len(pixels) else 0
            out.append((hi << 4) | lo)
    if (len(out) - 2) % 2:
        out.append(0)
    return bytes(out)


def _flush_literal(row, start, end, bits, out):
    """Pixels start..end that no run covers: absolute runs where there are at
    least three, encoded runs of one (RLE4: up to two) otherwise."""
    while end - start >= 3:
        take = min(255, end - start)
        out += _absolute(row[start:start + take], bits)
        start += take
    step = 2 if bits == 4 else 1
    while start < end:
        count = min(step, end - start)
        out += _encoded(row, start, count, bits)
        start += count


def encode_rle(rows, bits):
    """BI_RLE8 / BI_RLE4 data for rows given top row first."""
    if bits not in (4, 8):
        raise BmpError("run-length encoding needs 4 or 8 bits, not %d" % bits)
    out = bytearray()
    bottom_up = list(reversed(rows))
    for y, row in enumerate(bottom_up):
        i = 0
        literal_start = 0
        n = len(row)
        while i < n:
            run = _run_length(row, i, bits)
            if run >= 3 or (run == n - i and i == literal_start):
                _flush_literal(row, literal_start, i, bits, out)
                out += _encoded(row, i, run, bits)
                i += run
                literal_start = i
            else:
                i += 1
        _flush_literal(row, literal_start, n, bits, out)
        # End of line between rows, end of bitmap after the last one.
        out += b"\x00\x01" if y == len(bottom_up) - 1 else b"\x00\x00"
    if not bottom_up:
        out += b"\x00\x01"
    return bytes(out)


def write_bmp(rows, palette, bits, compression="none"):
    """A complete BMP file image.

    rows: list of rows (top first) of palette indices; palette: list of
    (r, g, b). The colour table holds all 2**bits entries for 1 and 4 bits and
    only the colours used for 8 bits."""
    if bits not in (1, 4, 8):
        raise BmpError("unsupported depth %d" % bits)
    if compression not in COMPRESSION:
        raise BmpError("unknown compression %r" % compression)
    code = COMPRESSION[compression]
    if (code == BI_RLE8 and bits != 8) or (code == BI_RLE4 and bits != 4):
        raise BmpError("%s does not fit %d bits" % (compression, bits))
    height = len(rows)
    width = len(rows[0]) if rows else 0
    if len(palette) > (1 << bits):
        raise BmpError("%d colours do not fit %d bits" % (len(palette), bits))
    for row in rows:
        if len(row) != width:
            raise BmpError("rows of unequal width")
        for index in row:
            if not 0 <= index < len(palette):
                raise BmpError("pixel index %d outside the palette" % index)
    table = list(palette)
    if bits < 8:
        table += [(0, 0, 0)] * ((1 << bits) - len(table))
    colours_used = 0 if bits < 8 else len(table)
    if code == BI_RGB:
        pixels = b"".join(row_bytes(row, bits) for row in reversed(rows))
    else:
        pixels = encode_rle(rows, bits)
    colour_table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in table)
    offset = FILE_HEADER + INFO_HEADER + len(colour_table)
    info = struct.pack("<IiiHHIIiiII", INFO_HEADER, width, height, 1, bits, code,
                       len(pixels), 2835, 2835, colours_used, 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + colour_table + pixels


class Dib:
    """A decoded palette bitmap: indices top row first, and the header fields
    the tests look at."""

    def __init__(self, width, height, bits, compression, palette, rows):
        self.width, self.height = width, height
        self.bits, self.compression = bits, compression
        self.palette, self.rows = palette, rows

    def rgb_rows(self):
        return [[self.palette[i] for i in row] for row in self.rows]


def _decode_rle(data, width, height, bits):
    rows = [[0] * width for _ in range(height)]
    x, y, p = 0, 0, 0  # y counts from the bottom

    def put(index):
        # Some encoders run on into the row's padding; those pixels are dropped.
        nonlocal x
        if y >= height:
            raise BmpError("run-length data runs past the last row")
        if x < width:
            rows[y][x] = index
        x += 1

    while True:
        if p + 2 > len(data):
            raise BmpError("run-length data ends without end of bitmap")
        count, value = data[p], data[p + 1]
        p += 2
        if count:
            for k in range(count):
                if bits == 8:
                    put(value)
                else:
                    put(value >> 4 if k % 2 == 0 else value & 15)
        elif value == 0:
            x, y = 0, y + 1
        elif value == 1:
            break
        elif value == 2:
            x, y = x + data[p], y + data[p + 1]
            p += 2
        else:
            nbytes = value if bits == 8 else (value + 1) // 2
            chunk = data[p:p + nbytes]
            p += nbytes + (nbytes % 2)
            for k in range(value):
                if bits == 8:
                    put(chunk[k])
                else:
                    byte = chunk[k // 2]
                    put(byte >> 4 if k % 2 == 0 else byte & 15)
    return list(reversed(rows))


def read_bmp(data):
    """Decodes a BMP file image with a palette (1, 4 or 8 bits)."""
    if len(data) < FILE_HEADER + INFO_HEADER or data[:2] != b"BM":
        raise BmpError("not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    (size, width, height, _planes, bits, code, _image_size, _xr, _yr,
     used, _important) = struct.unpack_from("<IiiHHIIiiII", data, FILE_HEADER)
    if size < INFO_HEADER or bits not in (1, 4, 8):
        raise BmpError("unsupported header (size %d, %d bits)" % (size, bits))
    if height < 0:
        raise BmpError("top-down bitmaps are not read here")
    entries = used or (1 << bits)
    start = FILE_HEADER + size
    palette = []
    for k in range(entries):
        b, g, r = data[start + 4 * k:start + 4 * k + 3]
        palette.append((r, g, b))
    pixels = data[offset:]
    if code == BI_RGB:
        stride = ((width * bits + 31) // 32) * 4
        rows = []
        mask = (1 << bits) - 1
        for y in range(height):
            line = pixels[(height - 1 - y) * stride:(height - y) * stride]
            row = []
            for x in range(width):
                bit = x * bits
                row.append((line[bit // 8] >> (8 - bits - bit % 8)) & mask)
            rows.append(row)
    elif (code, bits) in ((BI_RLE8, 8), (BI_RLE4, 4)):
        rows = _decode_rle(pixels, width, height, bits)
    else:
        raise BmpError("compression %d with %d bits is not read here" % (code, bits))
    name = {BI_RGB: "none", BI_RLE8: "rle8", BI_RLE4: "rle4"}[code]
    return Dib(width, height, bits, name, palette, rows)
