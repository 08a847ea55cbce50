#!/usr/bin/env python3
"""Copies C++ sources with every non-ASCII character of a narrow string or
character literal written as octal escapes of its GB18030 bytes.

GCC compiles our sources with -fexec-charset=GB18030; Clang has no such
option. Compiling such a copy with Clang gives every literal the bytes GCC
gives it. Prefixed literals (u8"", u"", U"", L"") keep their own encoding.
Comments and identifiers stay as they are.

Usage: gb18030_literals.py SOURCE_DIR TARGET_DIR  (C++ sources are
converted, every other file is copied unchanged)."""

import os
import shutil
import sys

CPP = ('.cpp', '.h', '.hpp', '.cc')


def escape(text):
    out = []
    for ch in text:
        if ord(ch) < 0x80:
            out.append(ch)
        else:
            out.extend('\\%03o' % b for b in ch.encode('gb18030'))
    return ''.join(out)


def convert(src, path):
    out = []
    i, n = 0, len(src)
    while i < n:
        c = src[i]
        if src.startswith('//', i):
            j = src.find('\n', i)
            j = n if j < 0 else j
            out.append(src[i:j])
            i = j
        elif src.startswith('/*', i):
            j = src.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(src[i:j])
            i = j
        elif c.isalnum() or c == '_':
            # An identifier or a number (digit separators included), and the
            # prefix of a literal right after it.
            j = i
            number = c.isdigit()
            while j < n and (src[j].isalnum() or src[j] == '_' or
                             (number and src[j] == "'" and j + 1 < n and src[j + 1].isalnum())):
                j += 1
            word = src[i:j]
            if j < n and src[j] == '"' and word.endswith('R'):
                # A raw string: no escapes possible inside.
                k = src.find('(', j)
                delim = src[j + 1:k]
                end = src.find(')' + delim + '"', k)
                body = src[j:end + len(delim) + 2]
                if any(ord(ch) >= 0x80 for ch in body) and word == 'R':
                    sys.exit('%s: a raw string with non-ASCII text cannot be re-encoded' % path)
                out.append(word + body)
                i = end + len(delim) + 2
                continue
            if j < n and src[j] in '"\'' and word in ('u8', 'u', 'U', 'L'):
                k = literal_end(src, j)
                out.append(word + src[j:k])
                i = k
                continue
            out.append(word)
            i = j
        elif c in '"\'':
            k = literal_end(src, i)
            out.append(escape(src[i:k]))
            i = k
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def literal_end(src, i):
    quote = src[i]
    j = i + 1
    while j < len(src) and src[j] != quote:
        j += 2 if src[j] == '\\' else 1
    return j + 1


def main():
    source, target = sys.argv[1], sys.argv[2]
    for root, dirs, files in os.walk(source):
        rel = os.path.relpath(root, source)
        os.makedirs(os.path.join(target, rel), exist_ok=True)
        for name in files:
            src_path = os.path.join(root, name)
            dst_path = os.path.join(target, rel, name)
            if name.endswith(CPP):
                with open(src_path, encoding='utf-8') as f:
                    text = convert(f.read(), src_path)
                old = None
                if os.path.exists(dst_path):
                    with open(dst_path, encoding='utf-8') as f:
                        old = f.read()
                if old != text:  # unchanged files keep their time: no rebuild
                    with open(dst_path, 'w', encoding='utf-8') as f:
                        f.write(text)
            elif not os.path.exists(dst_path) or os.path.getmtime(dst_path) < os.path.getmtime(src_path):
                shutil.copy2(src_path, dst_path)


if __name__ == '__main__':
    main()
