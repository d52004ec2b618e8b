#!/usr/bin/env python3
"""Poems pasted as web pages and books print them: whether `sonvale-cli tones`
takes exactly the right title, poet and verse lines, and leaves out exactly the
rows that are not verse. Every shape is tried in simplified characters and in
traditional ones (converted with Unihan's kTraditionalVariant here).

Usage: bench/poetry/shapes.py SONVALE_CLI [--unihan DIR] [--verbose]
"""

from common import parse_args, tones

JYS = "床前明月光，疑是地上霜。\n举头望明月，低头思故乡。"
JYS_LINES = ["床前明月光", "疑是地上霜", "举头望明月", "低头思故乡"]
DG = "风急天高猿啸哀，渚清沙白鸟飞回。\n无边落木萧萧下，不尽长江滚滚来。"
DG_LINES = ["风急天高猿啸哀", "渚清沙白鸟飞回", "无边落木萧萧下", "不尽长江滚滚来"]
RML = "常记溪亭日暮，沉醉不知归路。兴尽晚回舟，误入藕花深处。争渡，争渡，惊起一滩鸥鹭。"
RML_LINES = ["常记溪亭日暮", "沉醉不知归路", "兴尽晚回舟", "误入藕花深处", "争渡", "争渡",
             "惊起一滩鸥鹭"]
CX = "春眠不觉晓，处处闻啼鸟。\n夜来风雨声，花落知多少。"
CX_LINES = ["春眠不觉晓", "处处闻啼鸟", "夜来风雨声", "花落知多少"]
NOTES = "注释\n1.床前：井台。\n2.疑：好像。\n译文\n明亮的月光洒在床前。"

# (name, text, title, poet, verse lines, rows left out)
SHAPES = [
    ("title, poet, no blank line", f"静夜思\n李白\n{JYS}", "静夜思", "李白", JYS_LINES, 0),
    ("title, poet, blank lines", f"静夜思\n\n李白\n\n{JYS}", "静夜思", "李白", JYS_LINES, 0),
    ("poet before title", f"李白\n静夜思\n{JYS}", "静夜思", "李白", JYS_LINES, 0),
    ("《title》poet on one line", f"《登高》杜甫\n{DG}", "登高", "杜甫", DG_LINES, 0),
    ("poet《title》on one line", f"李白《静夜思》\n{JYS}", "静夜思", "李白", JYS_LINES, 0),
    ("《title》 then [dynasty] poet", f"《静夜思》\n[唐] 李白\n{JYS}", "静夜思", "李白", JYS_LINES, 0),
    ("【dynasty】poet", f"静夜思\n【唐】李白\n\n{JYS}", "静夜思", "李白", JYS_LINES, 0),
    ("(dynasty)poet", f"静夜思\n(唐)李白\n{JYS}", "静夜思", "李白", JYS_LINES, 0),
    ("（dynasty）poet", f"登高\n（唐）杜甫\n{DG}", "登高", "杜甫", DG_LINES, 0),
    ("〔dynasty〕poet", f"春晓\n〔唐〕孟浩然\n{CX}", "春晓", "孟浩然", CX_LINES, 0),
    ("dynasty·poet", f"静夜思\n唐·李白\n{JYS}", "静夜思", "李白", JYS_LINES, 0),
    ("dynasty：poet", f"静夜思\n唐代：李白\n{JYS}", "静夜思", "李白", JYS_LINES, 0),
    ("——poet under the title", f"静夜思\n——李白\n{JYS}", "静夜思", "李白", JYS_LINES, 0),
    ("——poet after the poem", f"静夜思\n\n{JYS}\n——李白", "静夜思", "李白", JYS_LINES, 0),
    ("title poet with a space", f"春晓 孟浩然\n{CX}", "春晓", "孟浩然", CX_LINES, 0),
    ("title poet, halves alike", f"登高 杜甫\n{DG}", "登高", "杜甫", DG_LINES, 0),
    ("title（dynasty）poet on one line", f"登高（唐）杜甫\n{DG}", "登高", "杜甫", DG_LINES, 0),
    ("title——poet", f"登高——杜甫\n{DG}", "登高", "杜甫", DG_LINES, 0),
    ("作者：poet", f"静夜思\n作者：李白\n{JYS}", "静夜思", "李白", JYS_LINES, 0),
    ("numbered 1.", "静夜思\n李白\n1. 床前明月光，疑是地上霜。\n2. 举头望明月，低头思故乡。",
     "静夜思", "李白", JYS_LINES, 0),
    ("numbered 一、", "一、床前明月光\n二、疑是地上霜\n三、举头望明月\n四、低头思故乡", "", "",
     JYS_LINES, 0),
    ("numbered ①", "静夜思\n\n①床前明月光，疑是地上霜。\n②举头望明月，低头思故乡。", "静夜思", "",
     JYS_LINES, 0),
    ("notes and translation after", f"静夜思\n李白\n{JYS}\n{NOTES}", "静夜思", "李白", JYS_LINES, 5),
    ("赏析 after, title and poet", f"春晓\n孟浩然\n{CX}\n\n赏析\n这首诗写春天的早晨。",
     "春晓", "孟浩然", CX_LINES, 2),
    ("作者简介 after", f"登高\n杜甫\n{DG}\n作者简介\n杜甫，字子美。", "登高", "杜甫", DG_LINES, 2),
    ("ci with tune·title and dynasty·poet", f"如梦令·常记溪亭日暮\n宋·李清照\n{RML}",
     "如梦令·常记溪亭日暮", "李清照", RML_LINES, 0),
    ("《tune》 and poet, blank line", f"《如梦令》\n李清照\n\n{RML}", "如梦令", "李清照", RML_LINES, 0),
    ("unpunctuated verse under title and poet",
     "春晓\n孟浩然\n春眠不觉晓\n处处闻啼鸟\n夜来风雨声\n花落知多少", "春晓", "孟浩然", CX_LINES, 0),
    ("title over punctuated verse", f"静夜思\n{JYS}", "静夜思", "", JYS_LINES, 0),
    ("title, blank line", f"静夜思\n\n{JYS}", "静夜思", "", JYS_LINES, 0),
    ("verse alone", JYS, "", "", JYS_LINES, 0),
    ("unpunctuated verse alone", "床前明月光\n疑是地上霜\n举头望明月\n低头思故乡", "", "",
     JYS_LINES, 0),
]


def main():
    args, scripts = parse_args(__doc__)
    for script, convert in scripts:
        right = 0
        for name, text, title, poet, lines, dropped in SHAPES:
            result = tones(args.cli, convert(text))
            want = (convert(title) or None, convert(poet) or None, [convert(l) for l in lines],
                    dropped)
            got = result and (result["title"], result["author"],
                              [line["text"] for line in result["lines"]], len(result["dropped"]))
            right += got == want
            if args.verbose and got != want:
                print(f"  {script} {name}: got {got}, want {want}")
        print(f"{script}: pasted shapes read exactly right (title, poet, verse lines, rows "
              f"left out): {right} / {len(SHAPES)}")


if __name__ == "__main__":
    main()
