#include "poetry/PoemShape.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "poetry/TextChars.h"
#include "poetry/ToneTable.h"

namespace sonvale::poetry {

namespace {

using Row = std::u32string_view;

// Surnames of the 百家姓 in both spellings: a short row that starts with one is
// more likely a poet than a title or a verse line.
constexpr std::u32string_view kSurnames =
    U"赵趙钱錢孙孫李周吴吳郑鄭王冯馮陈陳褚卫衛蒋蔣沈韩韓杨楊朱秦尤许許何吕呂施张張孔曹严嚴华"
    U"華金魏陶姜戚谢謝邹鄒喻柏窦竇章苏蘇潘葛奚范彭郎鲁魯韦韋昌马馬苗凤鳳方俞任袁柳鲍鮑史唐费"
    U"費廉岑薛雷贺賀倪汤湯滕殷罗羅毕畢郝邬鄔安常乐樂于於傅皮卞齐齊康伍余元卜顾顧孟黄黃和穆萧"
    U"蕭尹姚邵湛汪祁毛禹狄米贝貝臧计計伏戴谈談宋茅庞龐熊纪紀舒屈项項祝董梁杜阮蓝藍闵閔席季麻"
    U"强強贾賈路娄婁危江童颜顏郭梅盛林刁钟鍾鐘徐邱骆駱高夏蔡田樊胡凌霍虞万萬柯管卢盧莫房裘缪"
    U"繆解应應宗丁宣邓鄧郁单單杭洪包左石崔吉龚龔程嵇邢裴陆陸荣榮翁荀惠甄曲封芮储儲靳段富巫焦"
    U"巴牧侯全班仲伊宫宮宁寧仇栾欒甘厉厲戎祖武符刘劉景詹龙龍叶葉司韶黎薄印白怀懷蒲邰鄂赖賴卓"
    U"蔺藺屠蒙池乔喬胥苍蒼闻聞党黨翟谭譚贡貢劳勞姬申冉郦酈雍桑桂濮牛寿壽边邊燕冀浦尚农農温溫"
    U"庄莊晏柴瞿阎閻慕连連茹艾容向易戈廖庾耿弘匡文寇阙闕欧歐聂聶晁辛饶饒曾沙鞠丰豐关關蒯查荆"
    U"荊游权權桓公寒贯貫皎岳";
constexpr std::u32string_view kCompoundSurnames[] = {
    U"欧阳", U"歐陽", U"司马", U"司馬", U"上官", U"诸葛", U"諸葛", U"东方", U"東方",
    U"皇甫", U"令狐", U"公孙", U"公孫", U"独孤", U"獨孤", U"长孙", U"長孫", U"宇文",
    U"慕容", U"尉迟", U"尉遲", U"司空", U"夏侯", U"纳兰", U"納蘭"};

// Dynasties as poets are labelled with them; "唐代" is "唐" with 代.
constexpr std::u32string_view kDynasties[] = {
    U"先秦", U"秦", U"汉", U"漢", U"两汉", U"兩漢", U"西汉",   U"西漢", U"东汉", U"東漢", U"三国",
    U"三國", U"魏", U"晋", U"晉", U"魏晋", U"魏晉", U"南北朝", U"南朝", U"北朝", U"宋",   U"齐",
    U"齊",   U"梁", U"陈", U"陳", U"隋",   U"唐",   U"五代",   U"南唐", U"北宋", U"南宋", U"辽",
    U"遼",   U"金", U"元", U"明", U"清",   U"近代", U"现代",   U"現代", U"当代", U"當代"};

// Headings that open the notes, translation or comment a page prints after a poem.
constexpr std::u32string_view kNoteHeadings[] = {
    U"注释",     U"註釋",     U"注釋",     U"注解",     U"註解", U"译文", U"譯文", U"赏析",
    U"賞析",     U"作者简介", U"作者簡介", U"翻译",     U"翻譯", U"鉴赏", U"鑒賞", U"鑑賞",
    U"创作背景", U"創作背景", U"简析",     U"簡析",     U"评析", U"評析", U"题解", U"題解",
    U"白话译文", U"白話譯文", U"词句注释", U"詞句注釋", U"译注", U"譯註", U"注音", U"拼音"};

// Longer than any title with its poet; bounds the work on a pasted page.
constexpr std::size_t kMaxHeaderRow = 80;

constexpr std::u32string_view kOpenBrackets = U"[【(（〔［";
constexpr std::u32string_view kCloseBrackets = U"]】)）〕］";
constexpr std::u32string_view kDashes = U"—－-─–―~～";
// Between a dynasty and a name: 唐·李白, 唐代：李白.
constexpr std::u32string_view kPoetSeparators = U"·・•‧∙：:";
constexpr std::u32string_view kChineseDigits = U"一二三四五六七八九十";

bool In(std::u32string_view set, char32_t c) {
    return set.find(c) != std::u32string_view::npos;
}

std::size_t HanCount(Row row) {
    return static_cast<std::size_t>(std::count_if(row.begin(), row.end(), IsHan));
}

bool AllHan(Row row) {
    return std::all_of(row.begin(), row.end(), IsHan);
}

bool HasPunctuation(Row row) {
    return std::any_of(row.begin(), row.end(), IsPunctuation);
}

Row TrimAll(Row row, std::u32string_view extra) {
    while (!row.empty() && (IsSpace(row.front()) || In(extra, row.front()))) {
        row.remove_prefix(1);
    }
    while (!row.empty() && (IsSpace(row.back()) || In(extra, row.back()))) {
        row.remove_suffix(1);
    }
    return row;
}

bool IsDynasty(Row text) {
    if (text.size() > 1 && (text.back() == U'代' || text.back() == U'朝')) {
        text.remove_suffix(1);
    }
    return std::find(std::begin(kDynasties), std::end(kDynasties), text) != std::end(kDynasties);
}

// "朝代：唐代": the label a page gives the poet's time, a row or a row's end.
bool IsDynastyLabel(Row row) {
    row = Trim(row);
    constexpr std::u32string_view kLabels[] = {U"朝代", U"年代", U"时代", U"時代"};
    for (const std::u32string_view label : kLabels) {
        if (row.starts_with(label) && row.size() > label.size() && In(U"：:", row[label.size()])) {
            return IsDynasty(Trim(row.substr(label.size() + 1)));
        }
    }
    return false;
}

// 2 to 4 Han characters, as a poet's name is.
bool NameShaped(Row row) {
    return row.size() >= 2 && row.size() <= 4 && AllHan(row);
}

bool NameLike(Row row) {
    if (!NameShaped(row)) {
        return false;
    }
    const auto compound = [&](std::u32string_view s) { return row.starts_with(s); };
    return In(kSurnames, row.front()) ||
           std::any_of(std::begin(kCompoundSurnames), std::end(kCompoundSurnames), compound);
}

// 1. 1、 (1) ① 一、 （一） before a line.
Row StripNumbering(Row row) {
    const Row trimmed = Trim(row);
    if (trimmed.empty()) {
        return row;
    }
    const char32_t first = trimmed.front();
    if ((first >= 0x2460 && first <= 0x249B) || (first >= 0x2776 && first <= 0x2793)) {
        return Trim(trimmed.substr(1));
    }
    const auto digit = [](char32_t c) {
        return (c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９') || In(kChineseDigits, c);
    };
    std::size_t i = 0;
    const bool open = first == U'(' || first == U'（';
    i += open ? 1 : 0;
    const std::size_t digitsFrom = i;
    while (i < trimmed.size() && i - digitsFrom < 3 && digit(trimmed[i])) {
        ++i;
    }
    if (i == digitsFrom || i >= trimmed.size()) {
        return row;
    }
    const char32_t after = trimmed[i];
    const bool closes =
        open ? (after == U')' || after == U'）')
             : In(U".．、)）:：", after) && (i + 1 >= trimmed.size() || !digit(trimmed[i + 1]));
    // A Chinese numeral before 、 only: 一二三 opens many a verse line.
    const bool chinese = In(kChineseDigits, trimmed[digitsFrom]);
    if (!closes || (chinese && !open && after != U'、' && after != U'．' && after != U'.')) {
        return row;
    }
    return Trim(trimmed.substr(i + 1));
}

bool StartsNotes(Row row) {
    row = TrimAll(row, kOpenBrackets);
    return std::any_of(std::begin(kNoteHeadings), std::end(kNoteHeadings),
                       [&](std::u32string_view heading) { return row.starts_with(heading); });
}

// 其一, 其二: the parts of a set of poems.
bool IsPartHeading(Row row) {
    row = TrimAll(row, kOpenBrackets);
    row = TrimAll(row, kCloseBrackets);
    return row.size() >= 2 && row.size() <= 4 && row.front() == U'其' &&
           std::all_of(row.begin() + 1, row.end(),
                       [](char32_t c) { return In(kChineseDigits, c); });
}

struct Poet {
    Row name;
    bool marked = false;  // by a dynasty, a dash or 作者
};

// "李白", "[唐] 李白", "唐·李白", "唐代：李白", "唐 李白", "——李白", "作者：李白",
// "李白（唐）", "（李白）".
std::optional<Poet> ParsePoet(Row row) {
    Poet poet;
    row = Trim(row);
    if (!row.empty() && In(kDashes, row.front())) {
        row = TrimAll(row, kDashes);
        poet.marked = true;
    }
    constexpr std::u32string_view kLabels[] = {U"作者", U"詞人", U"词人"};
    for (const std::u32string_view label : kLabels) {
        if (row.starts_with(label) && row.size() > label.size() && In(U"：:", row[label.size()])) {
            row = Trim(row.substr(label.size() + 1));
            poet.marked = true;
        }
    }
    // "作者：李白 朝代：唐"
    for (std::size_t i = 1; i < row.size(); ++i) {
        if (IsSpace(row[i]) && IsDynastyLabel(row.substr(i + 1))) {
            row = Trim(row.substr(0, i));
            break;
        }
    }
    // A dynasty in brackets, before or after the name; or the poet, named
    // in brackets after a title.
    if (!row.empty() && In(kOpenBrackets, row.front())) {
        const std::size_t close = row.find_first_of(kCloseBrackets);
        if (close == Row::npos) {
            return std::nullopt;
        }
        const Row inside = Trim(row.substr(1, close - 1));
        if (Trim(row.substr(close + 1)).empty() && !IsDynasty(inside)) {
            auto bracketed = ParsePoet(inside);
            if (!bracketed || !(bracketed->marked || NameLike(bracketed->name))) {
                return std::nullopt;
            }
            bracketed->marked = true;
            return bracketed;
        }
        if (!IsDynasty(inside)) {
            return std::nullopt;
        }
        row = Trim(row.substr(close + 1));
        poet.marked = true;
    } else if (!row.empty() && In(kCloseBrackets, row.back())) {
        const std::size_t open = row.find_last_of(kOpenBrackets);
        if (open == Row::npos || !IsDynasty(Trim(row.substr(open + 1, row.size() - open - 2)))) {
            return std::nullopt;
        }
        row = Trim(row.substr(0, open));
        poet.marked = true;
    } else if (const std::size_t dot = row.find_first_of(kPoetSeparators); dot != Row::npos) {
        if (!IsDynasty(Trim(row.substr(0, dot)))) {
            return std::nullopt;
        }
        row = Trim(row.substr(dot + 1));
        poet.marked = true;
    } else if (const auto space = static_cast<std::size_t>(
                   std::find_if(row.begin(), row.end(), IsSpace) - row.begin());
               space < row.size() && IsDynasty(row.substr(0, space))) {
        row = Trim(row.substr(space));
        poet.marked = true;
    }
    if (!NameShaped(row)) {
        return std::nullopt;
    }
    poet.name = row;
    return poet;
}

// A title printed in brackets, "【静夜思】", without them.
std::u32string Unbracketed(std::u32string title) {
    constexpr std::u32string_view kOpen = U"【〔［[「『";
    constexpr std::u32string_view kClose = U"】〕］]」』";
    const std::size_t kind = title.empty() ? Row::npos : kOpen.find(title.front());
    if (title.size() > 2 && kind != Row::npos && title.back() == kClose[kind] &&
        title.find_first_of(kClose) == title.size() - 1) {
        return title.substr(1, title.size() - 2);
    }
    return title;
}

struct Header {
    std::u32string title;
    std::u32string author;
};

// A row holding 《title》, alone or with its poet: "《登高》杜甫", "李白《静夜思》".
std::optional<Header> ParseBooked(Row row) {
    row = Trim(row);
    const std::size_t open = row.find(U'《');
    const std::size_t close = row.find(U'》', open == Row::npos ? 0 : open);
    if (open == Row::npos || close == Row::npos || close == open + 1) {
        return std::nullopt;
    }
    Header header;
    const Row inner = Trim(row.substr(open + 1, close - open - 1));
    const Row before = TrimAll(row.substr(0, open), kDashes);
    const Row after = TrimAll(row.substr(close + 1), kDashes);
    if (HasPunctuation(before) || HasPunctuation(after) || HasPunctuation(inner)) {
        return std::nullopt;
    }
    const Row rest = before.empty() ? after : before;
    if (!before.empty() && !after.empty()) {
        header.title = std::u32string(before) + std::u32string(inner) + std::u32string(after);
        return header;
    }
    header.title = inner;
    if (!rest.empty()) {
        if (const auto poet = ParsePoet(rest)) {
            header.author = poet->name;
        } else {
            // 《静夜思》其一: the rest belongs to the title.
            header.title = before.empty() ? std::u32string(inner) + std::u32string(rest)
                                          : std::u32string(rest) + std::u32string(inner);
        }
    }
    return header;
}

// "静夜思 李白", "登高——杜甫", "登高 [唐] 杜甫", "登高（唐）杜甫" on one row. `header`: the row
// is known not to be verse.
std::optional<Header> SplitTitlePoet(Row row, bool header) {
    row = Trim(row);
    // Each split point parses the rest again: a long row is no title line anyway.
    if (row.size() > kMaxHeaderRow || HasPunctuation(row)) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < row.size(); ++i) {
        const bool dash = In(kDashes, row[i]);
        const bool space = IsSpace(row[i]) && !IsSpace(row[i - 1]);
        const bool dynasty = In(kOpenBrackets, row[i]);  // 静夜思（唐）李白
        if (!dash && !space && !dynasty) {
            continue;
        }
        // 静夜思 / 李白: the slash is neither's.
        const Row title = TrimAll(row.substr(0, i), U"/／|｜");
        const auto poet = ParsePoet(row.substr(i));
        if (title.empty() || !poet || HanCount(title) == 0) {
            if (dash) {
                return std::nullopt;
            }
            continue;
        }
        // Two halves of a verse line are as long as each other.
        if (poet->marked ||
            (NameLike(poet->name) && (header || title.size() != poet->name.size()))) {
            return Header{std::u32string(title), std::u32string(poet->name)};
        }
    }
    return std::nullopt;
}

bool HasHanRow(Row row) {
    return HanCount(row) > 0;
}

class ShapeReader {
  public:
    ShapeReader(std::vector<Row>& rows, PoemShape& shape) : rows_(rows), shape_(shape) {}

    void Read();

  private:
    // The rows with Han characters, by index into rows_.
    void Index();
    Row At(std::size_t k) const { return Trim(rows_[han_[k]]); }
    bool BlankAfter(std::size_t k) const {
        return k + 1 < han_.size() && han_[k + 1] > han_[k] + 1;
    }
    // A plain row at `k` read as a title: set apart by a blank row, or
    // unpunctuated above punctuated verse.
    bool TitleShaped(std::size_t k) const;
    void Drop(std::size_t row);
    void Take(std::size_t k) { rows_[han_[k]] = {}; }
    void ReadHeader();
    void ReadTrailingPoet();

    std::vector<Row>& rows_;
    PoemShape& shape_;
    std::vector<std::size_t> han_;
    std::vector<std::pair<std::size_t, std::u32string>> dropped_;
};

void ShapeReader::Index() {
    han_.clear();
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        if (HasHanRow(rows_[r])) {
            han_.push_back(r);
        }
    }
}

void ShapeReader::Drop(std::size_t row) {
    dropped_.emplace_back(row, std::u32string(Trim(rows_[row])));
    rows_[row] = {};
}

bool ShapeReader::TitleShaped(std::size_t k) const {
    const Row row = At(k);
    if (k + 1 >= han_.size() || HasPunctuation(row)) {
        return false;
    }
    return BlankAfter(k) || HasPunctuation(At(k + 1));
}

void ShapeReader::ReadHeader() {
    if (han_.size() < 2) {
        return;
    }
    std::size_t next = 0;
    const auto more = [&](std::size_t k) { return k + 1 < han_.size(); };
    const auto takeTitle = [&](std::u32string title) {
        shape_.title = Unbracketed(std::move(title));
        Take(next++);
    };
    const auto takeAuthor = [&](Row author) {
        shape_.author = author;
        Take(next++);
    };
    // A poet row under the title, marked or shaped like a name.
    const auto poetBelow = [&] {
        if (!shape_.author.empty() || !more(next)) {
            return;
        }
        const Row row = At(next);
        const auto poet = ParsePoet(row);
        if ((poet && poet->marked) || NameLike(row) || (NameShaped(row) && BlankAfter(next))) {
            takeAuthor(poet ? poet->name : row);
        }
    };

    const Row first = At(0);
    const auto firstPoet = ParsePoet(first);
    if (const auto booked = ParseBooked(first)) {
        shape_.author = booked->author;
        takeTitle(booked->title);
        poetBelow();
        return;
    }
    if (firstPoet && firstPoet->marked) {
        takeAuthor(firstPoet->name);
        if (const auto title = ParseBooked(At(next)); title && more(next)) {
            takeTitle(title->title);
        } else if (more(next) && !HasPunctuation(At(next))) {
            takeTitle(std::u32string(At(next)));
        }
        return;
    }
    if (const auto split = SplitTitlePoet(first, TitleShaped(0))) {
        shape_.author = split->author;
        takeTitle(split->title);
        return;
    }
    if (HasPunctuation(first)) {
        return;
    }
    if (more(1)) {
        const Row second = At(1);
        if (const auto booked = ParseBooked(second); booked && NameShaped(first)) {
            // 李白 / 《静夜思》
            takeAuthor(first);
            takeTitle(booked->title);
            return;
        }
        if (NameLike(first) && !NameLike(second) && TitleShaped(1)) {
            // 李白 / 静夜思
            takeAuthor(first);
            takeTitle(std::u32string(second));
            return;
        }
    }
    if (TitleShaped(0) || (more(1) && !HasPunctuation(At(1)))) {
        const std::size_t before = next;
        takeTitle(std::u32string(first));
        poetBelow();
        if (shape_.author.empty() && !TitleShaped(0)) {
            // Without a poet under it, an unpunctuated row above unpunctuated ones is verse.
            rows_[han_[before]] = first;
            shape_.title.clear();
        }
    }
}

void ShapeReader::ReadTrailingPoet() {
    Index();
    if (!shape_.author.empty() || han_.size() < 2) {
        return;
    }
    const Row last = At(han_.size() - 1);
    if (last.empty() || !In(kDashes, last.front())) {
        return;
    }
    const Row rest = TrimAll(last, kDashes);
    if (const auto booked = ParseBooked(rest); booked && !booked->author.empty()) {
        shape_.author = booked->author;
        if (shape_.title.empty()) {
            shape_.title = booked->title;
        }
        Take(han_.size() - 1);
    } else if (const auto poet = ParsePoet(last)) {
        shape_.author = poet->name;
        Take(han_.size() - 1);
    }
}

void ShapeReader::Read() {
    Index();
    // The notes after a poem, from their heading on.
    for (std::size_t k = 1; k < han_.size(); ++k) {
        if (StartsNotes(rows_[han_[k]])) {
            shape_.notesDropped = true;
            for (std::size_t j = k; j < han_.size(); ++j) {
                Drop(han_[j]);
            }
            break;
        }
    }
    Index();
    for (const std::size_t r : han_) {
        if (IsPartHeading(rows_[r])) {
            Drop(r);
        } else {
            rows_[r] = StripNumbering(rows_[r]);
        }
    }
    Index();
    // A row of the poet's time among the title and poet belongs to neither,
    // as a dynasty beside the poet's name does not.
    for (std::size_t k = 0; k < std::min<std::size_t>(han_.size(), 3); ++k) {
        if (IsDynastyLabel(rows_[han_[k]])) {
            Take(k);
        }
    }
    Index();
    ReadHeader();
    ReadTrailingPoet();
    std::sort(dropped_.begin(), dropped_.end());
    for (auto& [row, text] : dropped_) {
        shape_.dropped.push_back(std::move(text));
    }
}

}  // namespace

void RecognisePoemShape(std::vector<std::u32string_view>& rows, PoemShape& shape) {
    shape = PoemShape{};
    ShapeReader(rows, shape).Read();
}

}  // namespace sonvale::poetry
