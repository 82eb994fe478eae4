// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed number of short texts in one allocation: one byte a character while
// every character fits in Latin-1, as in nearly every statement, else UTF-16.
// A statement of a million rows keeps several texts a row; one block a row
// instead of one string a text keeps that close to the characters themselves.
#pragma once

#include <QAnyStringView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

template <int Count> class TPackedTexts {
public:
    // The text at index, valid until the next Set.
    QAnyStringView View(int index) const
    {
        if (!FBlock)
            return QAnyStringView();
        const std::uint32_t start = Start(index);
        const std::uint32_t size = End(index) - start;
        if (Wide())
            return QStringView(Chars16() + start, size);
        return QLatin1StringView(Chars8() + start, size);
    }
    QString Get(int index) const { return View(index).toString(); }
    void AppendTo(int index, QString &out) const
    {
        if (IsEmpty(index))
            return;
        const std::uint32_t start = Start(index);
        const std::uint32_t size = End(index) - start;
        if (Wide())
            out.append(QStringView(Chars16() + start, size));
        else
            out.append(QLatin1StringView(Chars8() + start, size));
    }
    bool IsEmpty(int index) const { return !FBlock || End(index) == Start(index); }

    void Set(int index, QAnyStringView value)
    {
        if (value.isEmpty() && IsEmpty(index))
            return;
        std::array<QAnyStringView, Count> texts;
        for (int i = 0; i < Count; ++i)
            texts[i] = i == index ? value : View(i);
        Build(texts);
    }
    // Replaces every text at once: one allocation instead of one per text.
    void SetAll(const std::array<QAnyStringView, Count> &texts) { Build(texts); }

private:
    static constexpr int kHeader = 1 + Count; // flags, then where each text ends
    static constexpr std::uint32_t kWideFlag = 1;

    void Build(std::array<QAnyStringView, Count> texts)
    {
        std::array<QString, Count> converted; // kept as Latin-1 or UTF-16 only, never UTF-8
        std::uint64_t total = 0;
        for (int i = 0; i < Count; ++i) {
            bool utf8 = false;
            texts[i].visit([&](auto text) {
                utf8 = !std::is_same_v<decltype(text),
                           QStringView> && !std::is_same_v<decltype(text), QLatin1StringView>;
            });
            if (utf8) {
                converted[i] = texts[i].toString();
                texts[i] = converted[i];
            }
            total += std::uint64_t(texts[i].size());
        }
        if (total == 0) {
            FBlock.reset();
            return;
        }
        // One byte a character is tried first; a character beyond Latin-1
        // found while copying makes it two.
        if (!BuildBlock(texts, total, false))
            BuildBlock(texts, total, true);
    }

    bool BuildBlock(const std::array<QAnyStringView, Count> &texts, std::uint64_t total, bool wide)
    {
        const std::size_t words = kHeader + (total * (wide ? 2 : 1) + 3) / 4;
        std::unique_ptr<std::uint32_t[]> block(new std::uint32_t[words]);
        block[0] = wide ? kWideFlag : 0;
        std::uint32_t end = 0;
        for (int i = 0; i < Count; ++i) {
            const std::uint32_t at = end;
            end += std::uint32_t(texts[i].size());
            block[1 + i] = end;
            if (wide)
                CopyWide(texts[i], reinterpret_cast<char16_t *>(block.get() + kHeader) + at);
            else if (!CopyLatin1(texts[i], reinterpret_cast<char *>(block.get() + kHeader) + at))
                return false;
        }
        FBlock = std::move(block);
        return true;
    }

    bool Wide() const { return FBlock[0] & kWideFlag; }
    std::uint32_t Start(int index) const { return index == 0 || !FBlock ? 0 : FBlock[index]; }
    std::uint32_t End(int index) const { return FBlock ? FBlock[1 + index] : 0; }
    const char *Chars8() const { return reinterpret_cast<const char *>(FBlock.get() + kHeader); }
    const char16_t *Chars16() const
    {
        return reinterpret_cast<const char16_t *>(FBlock.get() + kHeader);
    }

    // False when a character does not fit Latin-1. The texts are the block's
    // own, one byte or two a character, or new values; never UTF-8.
    static bool CopyLatin1(QAnyStringView text, char *out)
    {
        if (text.isEmpty())
            return true; // an empty view may have no data at all
        bool fits = true;
        text.visit([out, &fits](auto view) {
            if constexpr (std::is_same_v<decltype(view), QLatin1StringView>) {
                std::memcpy(out, view.data(), std::size_t(view.size()));
            } else if constexpr (std::is_same_v<decltype(view), QStringView>) {
                for (qsizetype i = 0; i < view.size() && fits; ++i) {
                    const char16_t c = view[i].unicode();
                    fits = c < 0x100;
                    out[i] = char(c);
                }
            }
        });
        return fits;
    }
    static void CopyWide(QAnyStringView text, char16_t *out)
    {
        if (text.isEmpty())
            return;
        text.visit([out](auto view) {
            if constexpr (std::is_same_v<decltype(view), QStringView>) {
                std::memcpy(out, view.data(), std::size_t(view.size()) * 2);
            } else if constexpr (std::is_same_v<decltype(view), QLatin1StringView>) {
                const auto *in = reinterpret_cast<const unsigned char *>(view.data());
                for (qsizetype i = 0; i < view.size(); ++i)
                    out[i] = in[i];
            }
        });
    }

    std::unique_ptr<std::uint32_t[]> FBlock; // null while every text is empty
};
