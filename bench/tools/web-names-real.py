#!/usr/bin/env python3
"""Judged measure of the web-names mode on real documents.

  web-names-real.py score [--title T] [--errors full|counts] CLI TEXTS JUDGED
                                               run CLI --web on every text listed in
                                               TEXTS/SOURCES.tsv and compare with JUDGED; with
                                               --errors counts, the false positives and misses are
                                               only counted by cause, not listed (for a held-out part,
                                               whose errors no rule is to be fitted on)
  web-names-real.py candidates CLI TEXTS [JUDGED]
                                               print, as judged.tsv rows with an empty verdict,
                                               every name to judge that JUDGED lacks: what
                                               CLI --web lists plus a broad search of the text

JUDGED rows: text, host, verdict (host or not), context (one line of the text around it). A host
written in its xn-- form is compared in the Unicode form the mode lists.
The broad search finds dotted words (also inside addresses), reading back escaped slashes (\\/),
percent-encoding, defanged dots and at signs, and words split by a hyphen at a line end; it keeps
those whose last label is a top-level domain of the Public Suffix List.
"""
import collections
import os
import re
import subprocess
import sys
import unicodedata
import urllib.parse

PSL = "/usr/share/publicsuffix/public_suffix_list.dat"


def load_tlds():
    tlds = set()
    try:
        with open(PSL, encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if not line or line.startswith("//"):
                    continue
                line = line.lstrip("*!.")
                if "." not in line:
                    tlds.add(line.lower())
    except OSError:
        sys.exit(f"web-names-real: cannot read {PSL} (package publicsuffix)")
    return tlds


def word_char(c):
    return c.isascii() and (c.isalnum() or c == "-") or (
        not c.isascii() and unicodedata.category(c)[0] in "LMN")


def dotted_words(s):
    """(start, word) of every run of word characters and single dots holding a dot."""
    out, i, n = [], 0, len(s)
    while i < n:
        if not word_char(s[i]):
            i += 1
            continue
        j = i
        while j < n and (word_char(s[j]) or (s[j] == "." and j + 1 < n and word_char(s[j + 1])
                                             and j > i and word_char(s[j - 1]))):
            j += 1
        w = s[i:j]
        if "." in w:
            out.append((i, w))
        i = max(j, i + 1)
    return out


def normal(word):
    w = unicodedata.normalize("NFC", word.strip("-.")).lower()
    return w


DEFANG = [(re.compile(r"\[\.\]|\(\.\)|\{\.\}|\[dot\]|\(dot\)", re.I), "."),
          (re.compile(r"\[@\]|\[at\]|\(at\)", re.I), "@"),
          (re.compile(r"hxxp", re.I), "http"),
          (re.compile(r"\[:\]|\[://\]"), lambda m: m.group(0)[1:-1])]


def views(line):
    """The line as written and read back: escaped slashes, percent-encoding, defanged."""
    out = [line]
    if "\\/" in line:
        out.append(line.replace("\\/", "/"))
    if "%" in line:
        dec = urllib.parse.unquote(urllib.parse.unquote(line))
        if dec != line:
            out.append(dec)
    d = line
    for rx, rep in DEFANG:
        d = rx.sub(rep, d)
    if d != line:
        out.append(d)
    return out


HYPHEN_END = re.compile(r"[\w.][-\u2010\u00ad]$")


def candidates(text, tlds):
    """name -> context of its first occurrence, in first-seen order."""
    found = collections.OrderedDict()
    lines = text.split("\n")

    def keep(word, context):
        h = normal(word)
        labels = h.split(".")
        if len(labels) < 2 or any(not l for l in labels):
            return
        if labels[-1] not in tlds or labels[-1].isdigit():
            return
        if h not in found:
            found[h] = context
    for k, line in enumerate(lines):
        ctx = context_of(line)
        for v in views(line):
            for _, w in dotted_words(v):
                keep(w, ctx)
        # a word split by a hyphen at the line end: joined without it, and with it
        if HYPHEN_END.search(line.rstrip()) and k + 1 < len(lines):
            head = line.rstrip()
            tail = lines[k + 1].lstrip()
            joined_ctx = context_of(head + " " + tail)
            left = re.search(r"[\w.@:/\-]*$", head[:-1]).group(0)
            right = re.match(r"[\w.\-]*", tail).group(0)
            for glue in ("", "-"):
                for _, w in dotted_words(left + glue + right):
                    keep(w, joined_ctx)
    return found


def context_of(line):
    s = " ".join(line.replace("\t", " ").split())
    return s[:240]


def run_web(cli, path):
    r = subprocess.run([cli, "--web", path], capture_output=True)
    if r.returncode != 0:
        sys.exit(f"web-names-real: {cli} --web {path} failed: {r.stderr.decode(errors='replace')}")
    return [l for l in r.stdout.decode("utf-8").split("\n") if l]


def read_sources(texts):
    rows = []
    with open(os.path.join(texts, "SOURCES.tsv"), encoding="utf-8") as f:
        head = f.readline().rstrip("\n").split("\t")
        for line in f:
            rows.append(dict(zip(head, line.rstrip("\n").split("\t"))))
    return rows


def read_judged(path):
    judged = collections.OrderedDict()
    if path and os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for n, line in enumerate(f, 1):
                if not line.strip() or line.startswith("#"):
                    continue
                parts = line.rstrip("\n").split("\t")
                if len(parts) != 4 or parts[2] not in ("host", "not", ""):
                    sys.exit(f"web-names-real: {path}:{n}: want text, host, host|not, context")
                judged[(parts[0], parts[1])] = (parts[2], parts[3])
    return judged


def read_text(texts, name):
    with open(os.path.join(texts, name), encoding="utf-8", errors="replace") as f:
        return f.read()


def cmd_candidates(cli, texts, judged_path=None):
    tlds = load_tlds()
    judged = read_judged(judged_path)
    for src in read_sources(texts):
        name = src["file"]
        text = read_text(texts, name)
        cands = candidates(text, tlds)
        lines = text.split("\n")
        for h in run_web(cli, os.path.join(texts, name)):
            if h not in cands:
                cands[h] = first_line_with(lines, h)
        for h, ctx in cands.items():
            if (name, h) not in judged:
                print(f"{name}\t{h}\t\t{ctx}")


def first_line_with(lines, host):
    for line in lines:
        if host in line.lower():
            return context_of(line)
    return ""


def canonical(host):
    """HOST as the mode lists it: xn-- labels in Unicode."""
    if "xn--" not in host:
        return host
    out = []
    for label in host.split("."):
        if label.startswith("xn--"):
            try:
                label = label[4:].encode("ascii").decode("punycode")
            except (UnicodeError, ValueError):
                pass
        out.append(label)
    return ".".join(out)


def first_position(low, host):
    """Where the text first names HOST as a whole name (case-insensitively), or None."""
    m = re.search(r"(?<![\w.\-])" + re.escape(host) + r"(?![\w\-]|\.[\w])", low)
    return m.start() if m else None


# Top-level domains that are also common file name endings.
FILE_ENDINGS = set("""md py sh pl pm rs cc in am ac so zip mov build ninja java docs target at la mk inc
  bz gz xz info man sc cs ps rb ts js sql app""".split())
BRACKETS = "\u27e8\u27e9\u00ab\u00bb\u300c\u300d\u300e\u300f\u3008\u3009\u2039\u203a"


def cause(host, context, verdict, text):
    """A rough reason why HOST, judged VERDICT in CONTEXT of the lowercase TEXT, is a false positive
    or a miss."""
    low = context.lower()
    at = low.find(host)
    before = low[max(0, at - 3):at] if at >= 0 else ""
    after = low[at + len(host):at + len(host) + 4] if at >= 0 else ""
    if re.search(r"\\\\[\w.-]*$", low[:at] if at >= 0 else ""):
        return "UNC path"
    if "\\/" in context:
        return "escaped slash"
    if re.search(r"%([0-9a-f]{2})?$", low[:at] if at >= 0 else "") or (at < 0 and re.search(r"%2e", low)):
        return "percent-encoding"
    if (before[-1:] and before[-1] in BRACKETS) or (after[:1] and after[0] in BRACKETS):
        return "bracket"
    # split at a line end: the name runs on over a hyphen, or starts a line after one
    pos = first_position(text, host)
    split = pos is not None and (
        re.match(r"[-\u2010\u00ad][ \t]*\n", text[pos + len(host):pos + len(host) + 30]) or
        re.search(r"\w[-\u2010\u00ad][ \t]*\n[ \t]*$", text[max(0, pos - 30):pos]))
    if at < 0 or split or re.match(r"[-\u2010] \w", after) or re.search(r"\w[-\u2010] $", before):
        return "line-end hyphenation"
    if after.startswith("-"):
        return "trailing hyphen"
    if after.startswith("@") or after.startswith(" at ") or after.startswith("+"):
        return "local part of a mail address"
    if verdict == "not":
        if re.match(r"\s*\(", after) or before.endswith(".") or re.search(
                r"(\bself\.|\bthis\.|\bcls\.|[=;{}]|\breturn\b|\bimport\b|:func:|@param|\w\()", context):
            return "code identifier"
        return "file name or other name"
    if host.rsplit(".", 1)[-1] in FILE_ENDINGS:
        return "taken for a file name"
    return "other"


def cmd_score(cli, texts, judged_path, title=None, errors="full"):
    judged = collections.OrderedDict()
    for (t, h), v in read_judged(judged_path).items():   # one row per host in the mode's form
        key = (t, canonical(h))
        if key not in judged or v[0] == "host":
            judged[key] = v
    sources = read_sources(texts)
    kinds = collections.OrderedDict()
    total = collections.Counter()
    fps, misses, unjudged, order_bad = [], [], [], []
    lowered = {}
    for src in sources:
        name, kind = src["file"], src["kind"]
        text = read_text(texts, name)
        listed = run_web(cli, os.path.join(texts, name))
        true = [h for (t, h), (v, _) in judged.items() if t == name and v == "host"]
        k = kinds.setdefault(kind, collections.Counter())
        k["texts"] += 1
        k["true"] += len(true)
        k["listed"] += len(listed)
        listed_set = set(listed)
        for h in listed:
            v = judged.get((name, h))
            if v is None:
                unjudged.append((name, h))
                k["unjudged"] += 1
            elif v[0] == "host":
                k["tp"] += 1
            else:
                fps.append((name, h, v[1]))
        for h in true:
            if h not in listed_set:
                misses.append((name, h, judged[(name, h)][1]))
        # first-seen order of the true hosts listed
        low = text.lower()
        lowered[name] = low
        last, ok = -1, True
        for h in listed:
            if judged.get((name, h), ("",))[0] != "host":
                continue
            p = first_position(low, h)
            if p is None:
                continue
            if p < last:
                ok = False
                order_bad.append((name, h))
                break
            last = p
        k["order_ok"] += ok
    for k in kinds.values():
        total.update(k)

    def pct(a, b):
        return f"{100.0 * a / b:6.1f}%" if b else "     -"
    if title:
        print(f"== {title}: {len(sources)} texts, {total['true']} true hosts ==")
    print(f"{'kind':<12}{'texts':>6}{'true':>7}{'listed':>8}{'tp':>7}{'precision':>11}{'recall':>8}"
          f"{'in order':>10}")
    for kind, k in list(kinds.items()) + [("total", total)]:
        print(f"{kind:<12}{k['texts']:>6}{k['true']:>7}{k['listed']:>8}{k['tp']:>7}"
              f"{pct(k['tp'], k['listed'] - k['unjudged']):>11}{pct(k['tp'], k['true']):>8}"
              f"{str(k['order_ok']) + '/' + str(k['texts']):>10}")
    if unjudged:
        print(f"\nlisted but not judged ({len(unjudged)}; judge them in judged.tsv, "
              "left out of precision):")
        for name, h in unjudged:
            print(f"  {h}\t{name}")
    for what, rows, verdict in (("false positives", fps, "not"), ("misses", misses, "host")):
        groups = collections.defaultdict(list)
        for row in rows:
            groups[cause(row[1], row[2], verdict, lowered[row[0]])].append(row)
        order = sorted(groups, key=lambda g: -len(groups[g]))
        if errors == "counts":
            print(f"{what} ({len(rows)})" + (": " if rows else "") +
                  ", ".join(f"{g} {len(groups[g])}" for g in order))
            continue
        print(f"\n{what} ({len(rows)}):")
        for g in order:
            print(f"  {g} ({len(groups[g])}):")
            for name, h, ctx in groups[g]:
                print(f"    {h}\t{name}\t{ctx[:160]}")
    if order_bad and errors == "counts":
        print(f"out of first-seen order: {len(order_bad)} texts")
    elif order_bad:
        print("\nout of first-seen order (first host found out of order):")
        for name, h in order_bad:
            print(f"  {name}: {h}")


def main(argv):
    if len(argv) >= 2 and argv[1] == "score":
        args, title, errors = argv[2:], None, "full"
        while args and args[0] in ("--title", "--errors") and len(args) >= 2:
            if args[0] == "--title":
                title = args[1]
            elif args[1] in ("full", "counts"):
                errors = args[1]
            else:
                sys.exit(__doc__)
            args = args[2:]
        if len(args) != 3:
            sys.exit(__doc__)
        cmd_score(args[0], args[1], args[2], title, errors)
    elif len(argv) in (4, 5) and argv[1] == "candidates":
        cmd_candidates(argv[2], argv[3], argv[4] if len(argv) == 5 else None)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
