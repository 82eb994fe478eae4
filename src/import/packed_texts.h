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
#include <type_traits>

template <int Count> class TPackedTexts {
public:
    TPackedTexts() = default;
    ~TPackedTexts() { Release(); }
    TPackedTexts(const TPackedTexts &) = delete;
    TPackedTexts &operator=(const TPackedTexts &) = delete;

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
        TPlan plan(texts);
        Adopt(plan, plan.Bytes ? new std::uint32_t[plan.Bytes / 4] : nullptr, true);
    }
    // Replaces every text at once: one allocation instead of one per text.
    void SetAll(const std::array<QAnyStringView, Count> &texts)
    {
        TPlan plan(texts);
        Adopt(plan, plan.Bytes ? new std::uint32_t[plan.Bytes / 4] : nullptr, true);
    }

    // Texts measured for a block: how many bytes it takes (0 when every text
    // is empty) and whether it needs two bytes a character.
    class TPlan {
    public:
        explicit TPlan(const std::array<QAnyStringView, Count> &texts)
            : Texts(texts)
        {
            std::uint64_t total = 0;
            for (int i = 0; i < Count; ++i) {
                bool utf8 = false;
                Texts[i].visit([&](auto text) {
                    using TView = decltype(text);
                    utf8 = !std::is_same_v<TView,
                               QStringView> && !std::is_same_v<TView, QLatin1StringView>;
                    if constexpr (std::is_same_v<TView, QStringView>)
                        Wide = Wide || !FitsLatin1(text);
                });
                if (utf8) { // kept as Latin-1 or UTF-16 only, never UTF-8
                    Converted[i] = Texts[i].toString();
                    Texts[i] = Converted[i];
                    Wide = Wide || !FitsLatin1(Converted[i]);
                }
                total += std::uint64_t(Texts[i].size());
            }
            Total = std::uint32_t(total);
            Bytes = total == 0 ? 0 : 4 * (kHeader + (total * (Wide ? 2 : 1) + 3) / 4);
        }
        std::size_t Bytes = 0;

    private:
        friend class TPackedTexts;
        std::array<QAnyStringView, Count> Texts;
        std::array<QString, Count> Converted;
        std::uint32_t Total = 0;
        bool Wide = false;
    };

    // Copies the planned texts into memory of plan.Bytes that someone else
    // owns and keeps alive as long as this (the row's own allocation).
    void Place(const TPlan &plan, void *memory)
    {
        Adopt(plan, plan.Bytes ? static_cast<std::uint32_t *>(memory) : nullptr, false);
    }

private:
    static constexpr int kHeader = 1 + Count; // flags, then where each text ends
    static constexpr std::uint32_t kWideFlag = 1;
    static constexpr std::uint32_t kBorrowedFlag = 2; // the block is not ours to free

    static bool FitsLatin1(QStringView text)
    {
        for (const QChar c : text) {
            if (c.unicode() >= 0x100)
                return false;
        }
        return true;
    }

    // The texts may be views of the old block, so it goes only after the copy.
    void Adopt(const TPlan &plan, std::uint32_t *block, bool owned)
    {
        if (block) {
            block[0] = (plan.Wide ? kWideFlag : 0) | (owned ? 0 : kBorrowedFlag);
            std::uint32_t end = 0;
            for (int i = 0; i < Count; ++i) {
                const std::uint32_t at = end;
                end += std::uint32_t(plan.Texts[i].size());
                block[1 + i] = end;
                if (plan.Wide)
                    CopyWide(plan.Texts[i], reinterpret_cast<char16_t *>(block + kHeader) + at);
                else
                    CopyLatin1(plan.Texts[i], reinterpret_cast<char *>(block + kHeader) + at);
            }
        }
        Release();
        FBlock = block;
    }
    void Release()
    {
        if (FBlock && !(FBlock[0] & kBorrowedFlag))
            delete[] FBlock;
        FBlock = nullptr;
    }

    bool Wide() const { return FBlock[0] & kWideFlag; }
    std::uint32_t Start(int index) const { return index == 0 || !FBlock ? 0 : FBlock[index]; }
    std::uint32_t End(int index) const { return FBlock ? FBlock[1 + index] : 0; }
    const char *Chars8() const { return reinterpret_cast<const char *>(FBlock + kHeader); }
    const char16_t *Chars16() const { return reinterpret_cast<const char16_t *>(FBlock + kHeader); }

    // Every character fits Latin-1 (the plan said so); never UTF-8.
    static void CopyLatin1(QAnyStringView text, char *out)
    {
        if (text.isEmpty())
            return; // an empty view may have no data at all
        text.visit([out](auto view) {
            if constexpr (std::is_same_v<decltype(view), QLatin1StringView>) {
                std::memcpy(out, view.data(), std::size_t(view.size()));
            } else if constexpr (std::is_same_v<decltype(view), QStringView>) {
                const char16_t *in = view.utf16();
                for (qsizetype i = 0; i < view.size(); ++i)
                    out[i] = char(in[i]);
            }
        });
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

    std::uint32_t *FBlock = nullptr; // null while every text is empty
};
