#!/usr/bin/env python3
"""Draws the application icon (RGBA PNG, 256 x 256 unless a size is given) with the standard
library only: a rounded tile with the dark theme's blue-violet gradient, a ring standing for the
proof-of-history clock and a bold "Z". Run from the repository root to rewrite icon.png; the
build draws the icon theme's sizes with it:  gerar_icone.py [DESTINO] [TAMANHO]"""
import math
import struct
import sys
import zlib

TAM = 256  # the drawing's own coordinates; other sizes are sampled from them
AMOSTRAS = 4  # supersampling per axis, for smooth edges


def dentro_tile(x, y):
    # Rounded square with a margin of 8 px and corner radius 56 px.
    m, r = 8.0, 56.0
    cx = min(max(x, m + r), TAM - m - r)
    cy = min(max(y, m + r), TAM - m - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def dentro_anel(x, y):
    d = math.hypot(x - 128, y - 128)
    if not 86 <= d <= 98:
        return False
    # A gap at the top right, like a clock hand's sweep.
    ang = math.degrees(math.atan2(128 - y, x - 128)) % 360
    return not 40 <= ang <= 70


def dentro_z(x, y):
    # Top and bottom bars, and the diagonal between them.
    if 78 <= x <= 178 and 74 <= y <= 98:
        return True
    if 78 <= x <= 178 and 158 <= y <= 182:
        return True
    # The diagonal: a band 30 px wide from the top bar's right end to the bottom bar's left end.
    if 74 <= y <= 182:
        t = (y - 74) / 108.0
        esquerda = 148 - t * 70
        return esquerda <= x <= esquerda + 30
    return False


def cor(x, y):
    if not dentro_tile(x, y):
        return None
    t = (x + y) / (2.0 * TAM)
    fundo = (int(18 + 40 * t), int(26 + 10 * t), int(74 + 90 * t))  # navy to violet
    if dentro_z(x, y):
        return (255, 255, 255)
    if dentro_anel(x, y):
        return (255, 196, 64)  # gold
    return fundo


def pixels(tamanho):
    escala = TAM / tamanho
    linhas = []
    for py in range(tamanho):
        linha = bytearray([0])  # filter: none
        for px in range(tamanho):
            soma = [0, 0, 0, 0]
            for sy in range(AMOSTRAS):
                for sx in range(AMOSTRAS):
                    c = cor((px + (sx + 0.5) / AMOSTRAS) * escala, (py + (sy + 0.5) / AMOSTRAS) * escala)
                    if c is not None:
                        soma[0] += c[0]
                        soma[1] += c[1]
                        soma[2] += c[2]
                        soma[3] += 1
            n = soma[3]
            if n == 0:
                linha += bytes(4)
            else:
                linha += bytes([soma[0] // n, soma[1] // n, soma[2] // n, 255 * n // (AMOSTRAS * AMOSTRAS)])
        linhas.append(bytes(linha))
    return b"".join(linhas)


def bloco(tipo, dados):
    return struct.pack(">I", len(dados)) + tipo + dados + struct.pack(">I", zlib.crc32(tipo + dados) & 0xFFFFFFFF)


def png(tamanho=TAM):
    cabecalho = struct.pack(">IIBBBBB", tamanho, tamanho, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + bloco(b"IHDR", cabecalho) + bloco(b"IDAT", zlib.compress(pixels(tamanho), 9)) +
            bloco(b"IEND", b""))


if __name__ == "__main__":
    destino = sys.argv[1] if len(sys.argv) > 1 else "icon.png"
    tamanho = int(sys.argv[2]) if len(sys.argv) > 2 else TAM
    if not 16 <= tamanho <= 1024:
        sys.exit("gerar_icone.py: tamanho fora de 16..1024: %d" % tamanho)
    with open(destino, "wb") as f:
        f.write(png(tamanho))
