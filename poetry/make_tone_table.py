#!/usr/bin/env python3
"""Builds the compiled-in tone table of the poetry library.

Inputs: the 平水韵 rhyme table (JSON), the 词林正韵 of ci (JSON), the Unihan
variant and reading files of Debian's unicode-data (plain or .bz2), and poem
collections (JSON) in which the usual class of each two-class character is
counted. Output: one C++ source.
"""

import argparse
import bz2
import collections
import json
import os
import sys

LEVEL, OBLIQUE = 1, 2  # class bits, as in ToneTableData.h
SOURCE_TABLE, SOURCE_SIMPLIFIED, SOURCE_CANTONESE, SOURCE_MANDARIN = 0, 1, 2, 3
GUESS = 1 << 7
USUAL_FROM_USAGE, USUAL_FROM_CANTONESE, USUAL_FROM_MANDARIN, USUAL_DEFAULT = 0, 1, 2, 3
ENTERING = 1 << 10

# The scrape ends its last group with the wikisource licence footer.
FOOTER_START = "本作品在全世界都属于公有领域"
# The scrape lost the head character of 下平一先 (it kept only its 去声 reading).
MISSING = [("下平聲一先", "先")]

PART_ORDER = ["上平聲部", "下平聲部", "上聲部", "去聲部", "入聲部"]
PART_NAME = {"上平聲部": "上平", "下平聲部": "下平", "上聲部": "上声", "去聲部": "去声", "入聲部": "入声"}

# A couplet pair is two-way when the rarer class holds at least this share of
# the counted uses; such a character keeps the majority and is marked a guess.
TWO_WAY_SHARE = 0.25
# The template must agree on this share of the certain strict positions before
# its classes count as evidence of use.
FIT_SHARE = 0.8


def is_han(cp):
    return (cp == 0x3007 or 0x3400 <= cp <= 0x4DBF or 0x4E00 <= cp <= 0x9FFF
            or 0xF900 <= cp <= 0xFAFF or 0x20000 <= cp <= 0x2FA1F or 0x30000 <= cp <= 0x323AF)


def open_unihan(directory, name):
    plain = os.path.join(directory, f"Unihan_{name}.txt")
    if os.path.exists(plain):
        return open(plain, encoding="utf-8")
    return bz2.open(plain + ".bz2", "rt", encoding="utf-8")


def read_unihan(directory, name, fields):
    values = {field: {} for field in fields}
    with open_unihan(directory, name) as lines:
        for line in lines:
            if line.startswith("#") or not line.strip():
                continue
            code, field, value = line.rstrip("\n").split("\t", 2)
            if field in values:
                values[field][int(code[2:], 16)] = value
    return values


def variant_targets(value):
    return [int(item.split("<")[0][2:], 16) for item in value.split()]


def read_rhyme_table(path):
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    parts = {}
    for tone_class in data.values():
        parts.update(tone_class)
    groups = []  # (name in simplified form later, class, characters)
    for part in PART_ORDER:
        for group, chunks in parts[part].items():
            text = "".join(chunks)
            if FOOTER_START in text:
                text = text[: text.index(FOOTER_START)]
            for missing_group, char in MISSING:
                if group == missing_group and char not in text:
                    text = char + text
            chars = [ord(c) for c in text]
            bad = [chr(c) for c in chars if not is_han(c)]
            if bad:
                sys.exit(f"{path}: group {group} holds non-Han characters {''.join(bad[:10])}")
            tone = LEVEL if part in ("上平聲部", "下平聲部") else OBLIQUE
            groups.append((part, group, tone, list(dict.fromkeys(chars))))
    if len(groups) != 106:
        sys.exit(f"{path}: {len(groups)} rhyme groups, expected 106")
    return groups


# Heads whose usual simplified spelling in rhyme lists is not Unihan's variant.
HEAD_SPELLING = {"篠": "筱", "箇": "个", "豔": "艳"}


def group_name(part, group, simplify):
    # "上平聲一東" -> "上平一东"; "去聲十七霰" -> "去声十七霰"
    body = group[group.index("聲") + 1:]
    return PART_NAME[part] + "".join(HEAD_SPELLING.get(c, simplify(c)) for c in body)


def read_ci_table(path):
    """The 部 of the 词林正韵 in order: (name, [(class, characters)]). Entries that
    are not one Han character (stray brackets and commas of the source) are dropped."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    parts = []
    for name, tones in data.items():
        classes = []
        for tone, chars in tones.items():
            kept = [ord(c) for c in chars if len(c) == 1 and is_han(ord(c))]
            classes.append((LEVEL if tone == "平声" else OBLIQUE, list(dict.fromkeys(kept))))
        parts.append((name, classes))
    if len(parts) != 19:
        sys.exit(f"{path}: {len(parts)} 部, expected 19")
    return parts


def cantonese_checked(value):
    """Whether the first Cantonese reading ends in -p, -t or -k (an entering tone)."""
    reading = value.split()[0].rstrip("0123456789")
    return reading[-1:] in ("p", "t", "k")


def cantonese_class(value):
    reading = value.split()[0]
    if not reading[-1].isdigit():
        return None
    syllable, tone = reading[:-1], int(reading[-1])
    if syllable[-1:] in ("p", "t", "k"):
        return OBLIQUE
    return LEVEL if tone in (1, 4) else OBLIQUE


MANDARIN_TONES = {}
for tone, letters in ((1, "āēīōūǖ"), (2, "áéíóúǘḿń"), (3, "ǎěǐǒǔǚň"), (4, "àèìòùǜǹ")):
    for letter in letters:
        MANDARIN_TONES[letter] = tone


def mandarin_class(value):
    reading = value.split()[0]
    tone = next((MANDARIN_TONES[c] for c in reading if c in MANDARIN_TONES), 5)
    return LEVEL if tone in (1, 2) else OBLIQUE


# Regulated-verse templates, as in Templates.cpp: four five-character lines, the
# seven-character ones grown by the opposite pair in front.
A, B, C, D = "PPPZZ", "ZZZPP", "ZZPPZ", "PPZZP"
QUATRAINS = [[A, B, C, D], [D, B, C, D], [C, D, A, B], [B, D, A, B]]


def lengthen(pattern):
    return ("ZZ" if pattern[0] == "P" else "PP") + pattern


def templates(lines, length):
    result = []
    for quatrain in QUATRAINS:
        body = quatrain if lines == 4 else quatrain + ([A, B, C, D] if quatrain[2] == C else [C, D, A, B])
        result.append([lengthen(p) if length == 7 else p for p in body])
    return result


def strict_positions(length):
    return [1, 3, 4] if length == 5 else [1, 3, 5, 6]


def count_usage(poems, classes_of):
    """Counts, for each two-class character, the class that the fitted template
    gives it at strict positions of regulated poems."""
    counts = collections.defaultdict(lambda: [0, 0])
    for lines in poems:
        if len(lines) not in (4, 8) or len({len(line) for line in lines}) != 1:
            continue
        length = len(lines[0])
        if length not in (5, 7):
            continue
        positions = strict_positions(length)
        best, best_score, best_total = None, -1, 0
        for template in templates(len(lines), length):
            score = total = 0
            for line, pattern in zip(lines, template):
                for i in positions:
                    tone = classes_of(line[i])
                    if tone in (LEVEL, OBLIQUE):
                        total += 1
                        score += (tone == LEVEL) == (pattern[i] == "P")
            if score > best_score:
                best, best_score, best_total = template, score, total
        if best_total == 0 or best_score < FIT_SHARE * best_total:
            continue
        for line, pattern in zip(lines, best):
            for i in positions:
                if classes_of(line[i]) == LEVEL | OBLIQUE:
                    counts[line[i]][0 if pattern[i] == "P" else 1] += 1
    return counts


def collection_poems(path):
    """Yields (type, title, paragraphs) for every poem of a collection, the
    numbered parts of a set of poems one by one."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    for section in data["content"]:
        for poem in section["content"]:
            parts = poem["paragraphs"]
            if parts and isinstance(parts[0], dict):
                for part in parts:
                    yield section["type"], poem["chapter"], part["paragraphs"]
            else:
                yield section["type"], poem["chapter"], parts


def read_poems(paths):
    poems = []
    for path in paths:
        for _, _, paragraphs in collection_poems(path):
            lines, current = [], []
            for c in "".join(paragraphs):
                if is_han(ord(c)):
                    current.append(ord(c))
                elif c in "，。？！；、：,.?!;" and current:
                    lines.append(current)
                    current = []
            if current:
                lines.append(current)
            poems.append(lines)
    return poems


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--rhymes", required=True)
    parser.add_argument("--ci", required=True, help="the 词林正韵 JSON")
    parser.add_argument("--unihan", required=True, help="folder of the Unihan_*.txt[.bz2] files")
    parser.add_argument("--poems", nargs="*", default=[])
    parser.add_argument("--output", required=True)
    parser.add_argument("--report", default="", help="characters whose entries to print")
    args = parser.parse_args()

    groups = read_rhyme_table(args.rhymes)
    variants = read_unihan(args.unihan, "Variants",
                           ["kTraditionalVariant", "kSimplifiedVariant", "kSemanticVariant", "kZVariant"])
    readings = read_unihan(args.unihan, "Readings", ["kCantonese", "kMandarin"])
    traditional = {cp: variant_targets(v) for cp, v in variants["kTraditionalVariant"].items()}
    simplified = {cp: variant_targets(v) for cp, v in variants["kSimplifiedVariant"].items()}
    equivalent = collections.defaultdict(list)
    for field in ("kZVariant", "kSemanticVariant"):
        for cp, value in variants[field].items():
            equivalent[cp] += variant_targets(value)

    def simplify(char):
        targets = simplified.get(ord(char), [])
        return chr(targets[0]) if targets else char

    table_class = collections.defaultdict(int)
    table_groups = collections.defaultdict(list)
    for index, (part, group, tone, chars) in enumerate(groups):
        for cp in chars:
            table_class[cp] |= tone
            table_groups[cp].append(index)

    def from_table(targets):
        classes, rhymes = 0, []
        for target in targets:
            classes |= table_class.get(target, 0)
            rhymes += [g for g in table_groups.get(target, []) if g not in rhymes]
        return classes, rhymes

    entries = {}  # cp -> [classes, source, groups]
    candidates = set(table_class) | set(traditional) | set(readings["kCantonese"]) | set(
        readings["kMandarin"])
    for cp in candidates:
        if not is_han(cp):
            continue
        # A simplified form stands for every traditional form it replaced.
        classes, rhymes = from_table([cp] + traditional.get(cp, []))
        source = SOURCE_TABLE if cp in table_class else SOURCE_SIMPLIFIED
        # Then other spellings of the same word (爲 for 為, 峯 for 峰), and a
        # traditional form through its simplified one (迴 for 回).
        for others in (equivalent.get(cp, []), simplified.get(cp, [])):
            if not classes:
                classes, rhymes = from_table(others)
        if not classes and cp in readings["kCantonese"]:
            classes, source = cantonese_class(readings["kCantonese"][cp]) or 0, SOURCE_CANTONESE
        if not classes and cp in readings["kMandarin"]:
            classes, source = mandarin_class(readings["kMandarin"][cp]), SOURCE_MANDARIN
        if classes:
            entries[cp] = [classes, source, rhymes]

    def classes_of(cp):
        entry = entries.get(cp)
        return entry[0] if entry else 0

    traditional_poems = read_poems(args.poems)
    simplified_poems = [[[ord(simplify(chr(c))) for c in line] for line in poem]
                        for poem in traditional_poems]
    # Simplified forms that merge several traditional ones are counted in a
    # simplified copy; the shares of the others are unchanged by counting twice.
    usage = count_usage(traditional_poems, classes_of)
    for cp, (level, oblique) in count_usage(simplified_poems, classes_of).items():
        usage[cp][0] += level
        usage[cp][1] += oblique

    # A spelling never met in the poems shares the counts of the spellings it
    # stands for (为 those of 為 and 爲).
    def related(cp):
        return traditional.get(cp, []) + equivalent.get(cp, []) + simplified.get(cp, [])

    for cp, entry in entries.items():
        if entry[0] == LEVEL | OBLIQUE and cp not in usage:
            near = set(related(cp))
            near |= {far for other in list(near) for far in related(other)}
            near.discard(cp)
            level = sum(usage[other][0] for other in near if other in usage)
            oblique = sum(usage[other][1] for other in near if other in usage)
            if level + oblique:
                usage[cp] = [level, oblique]

    if args.report:
        for char in args.report:
            entry = entries.get(ord(char))
            print(char, entry, usage.get(ord(char)), file=sys.stderr)

    rhyme_sets = {(): 0}
    rows = []
    for cp in sorted(entries):
        classes, source, rhymes = entries[cp]
        info = classes | (source << 2)
        if classes == LEVEL | OBLIQUE:
            level, oblique = usage.get(cp, (0, 0))
            if level + oblique:
                info |= (LEVEL if level >= oblique else OBLIQUE) << 5 | USUAL_FROM_USAGE << 8
                if min(level, oblique) >= TWO_WAY_SHARE * (level + oblique):
                    info |= GUESS
            else:
                # Never seen at a decided position: the modern reading, as a guess.
                usual, origin = None, USUAL_DEFAULT
                if cp in readings["kCantonese"]:
                    usual, origin = cantonese_class(readings["kCantonese"][cp]), USUAL_FROM_CANTONESE
                if usual is None and cp in readings["kMandarin"]:
                    usual, origin = mandarin_class(readings["kMandarin"][cp]), USUAL_FROM_MANDARIN
                info |= (usual or LEVEL) << 5 | (origin if usual else USUAL_DEFAULT) << 8 | GUESS
        key = tuple(rhymes)
        if key not in rhyme_sets:
            rhyme_sets[key] = len(rhyme_sets)
        rows.append((cp, info, rhyme_sets[key]))

    names = [group_name(part, group, simplify) for part, group, _, _ in groups]
    ci_parts = read_ci_table(args.ci)
    ci_codes = collections.defaultdict(set)  # cp -> {部 << 1 | oblique}
    for index, (_, classes) in enumerate(ci_parts):
        for tone, chars in classes:
            for cp in chars:
                ci_codes[cp].add(index << 1 | (tone == OBLIQUE))

    def ci_of(cp):
        # The book is in simplified characters: a traditional form takes its
        # simplified one, then other spellings of the same word.
        for near in ([cp], simplified.get(cp, []), equivalent.get(cp, [])):
            found = set().union(*(ci_codes.get(other, set()) for other in near))
            if found:
                return tuple(sorted(found))
        return ()

    def entering(cp, info, rhymes):
        if not info & OBLIQUE:
            return False
        parts = {groups[g][0] for g in rhymes if groups[g][2] == OBLIQUE}
        if parts == {"入聲部"}:
            return True
        cantonese = readings["kCantonese"].get(cp)
        # Oblique in both 入声 and 上去声 groups, or in none: the Cantonese reading tells.
        return ("入聲部" in parts or not parts) and bool(cantonese) and cantonese_checked(cantonese)

    ci_sets = {(): 0}
    final_rows = []
    for cp, info, rhyme_set in rows:
        if entering(cp, info, entries[cp][2]):
            info |= ENTERING
        key = ci_of(cp)
        if key not in ci_sets:
            ci_sets[key] = len(ci_sets)
        final_rows.append((cp, info, rhyme_set, ci_sets[key]))
    write_output(args.output, final_rows, rhyme_sets, names, groups, ci_sets,
                 [name for name, _ in ci_parts])


def write_pool(out, name, sets):
    pool, starts = [], []
    for key, _ in sorted(sets.items(), key=lambda item: item[1]):
        starts.append(len(pool))
        pool.extend(key)
    starts.append(len(pool))
    out.append(f"const std::uint16_t k{name}SetStart[] = {{\n")
    for i in range(0, len(starts), 16):
        out.append("    " + " ".join(f"{s}," for s in starts[i:i + 16]) + "\n")
    out.append("};\n")
    out.append(f"const std::size_t k{name}SetCount = {len(starts) - 1};\n")
    out.append(f"const std::uint8_t k{name}Pool[] = {{\n")
    for i in range(0, len(pool), 24):
        out.append("    " + " ".join(f"{g}," for g in pool[i:i + 24]) + "\n")
    out.append("};\n\n")


def write_output(path, rows, rhyme_sets, names, groups, ci_sets, ci_names):
    out = []
    out.append("// Generated by poetry/make_tone_table.py; do not edit.\n")
    out.append('#include "poetry/ToneTableData.h"\n\nnamespace sonvale::poetry::data {\n\n')
    out.append(f"const CharEntry kChars[] = {{\n")
    for i in range(0, len(rows), 5):
        out.append("    " + " ".join(f"{{0x{cp:X}, 0x{info:X}, {rs}, {cs}}}," for cp, info, rs, cs in rows[i:i + 5]) + "\n")
    out.append("};\n")
    out.append(f"const std::size_t kCharCount = {len(rows)};\n\n")
    write_pool(out, "Rhyme", rhyme_sets)
    write_pool(out, "Ci", ci_sets)
    out.append("const RhymeGroupInfo kRhymeGroups[kRhymeGroupCount] = {\n")
    for name, (_, _, tone, _) in zip(names, groups):
        out.append(f'    {{"{name}", {tone}}},\n')
    out.append("};\n")
    out.append("const char* const kCiGroupNames[kCiGroupCount] = {\n")
    for name in ci_names:
        out.append(f'    "{name}",\n')
    out.append("};\n\n}  // namespace sonvale::poetry::data\n")
    text = "".join(out)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


if __name__ == "__main__":
    main()
