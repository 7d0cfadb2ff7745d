/*
 * Supplies the wording of generated forms from two fixed phrase lists, one Korean and one Western.
 * On first use the shared instance converts each phrase from UTF-8 to UTF-16 and from there to its
 * code page, and keeps both results side by side. After that the pools are only read: Caption
 * hands out one stored phrase, and Sentence joins several into a new one. The random generator
 * belongs to the caller, and both methods advance it, so their calls must keep their order for the
 * output to stay repeatable.
 */
#include "SampleText.h"

#include <stdexcept>
#include <string_view>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

namespace vesk {

namespace {

// Wording of business applications: buttons, labels, messages.
const char* const KoreanPhrases[] = {"확인",
                                     "취소",
                                     "저장",
                                     "열기",
                                     "닫기",
                                     "새로 만들기",
                                     "삭제",
                                     "수정",
                                     "검색",
                                     "조회",
                                     "인쇄",
                                     "미리 보기",
                                     "설정",
                                     "환경 설정",
                                     "도움말",
                                     "사용자 이름",
                                     "비밀번호",
                                     "로그인",
                                     "로그아웃",
                                     "고객 정보",
                                     "주문 관리",
                                     "거래처",
                                     "상품 코드",
                                     "수량",
                                     "단가",
                                     "금액",
                                     "합계",
                                     "부가세",
                                     "날짜",
                                     "시작일",
                                     "종료일",
                                     "비고",
                                     "전화번호",
                                     "주소",
                                     "이메일",
                                     "담당자",
                                     "부서",
                                     "직급",
                                     "사원 번호",
                                     "입고",
                                     "출고",
                                     "재고 현황",
                                     "매출 보고서",
                                     "월별 통계",
                                     "엑셀로 내보내기",
                                     "파일을 선택하십시오",
                                     "저장하시겠습니까?",
                                     "데이터를 불러오는 중입니다",
                                     "필수 항목을 입력하세요",
                                     "처리가 완료되었습니다",
                                     "선택한 항목을 삭제합니다",
                                     "계속하려면 확인을 누르십시오",
                                     "입력한 값이 올바르지 않습니다",
                                     "서버에 연결할 수 없습니다",
                                     "권한이 없습니다",
                                     "변경 내용을 적용하려면 프로그램을 다시 시작하십시오",
                                     "결재 요청",
                                     "승인",
                                     "반려",
                                     "맑은 고딕",
                                     "굴림체",
                                     "돋움",
                                     "바탕",
                                     "기본값으로 되돌리기",
                                     "전체 선택",
                                     "선택 해제",
                                     "다음",
                                     "이전",
                                     "처음으로",
                                     "마지막으로",
                                     "새로 고침",
                                     "자세히",
                                     "요약",
                                     "옵션",
                                     "관리자 모드",
                                     "'확인'을 누르면 저장됩니다",
                                     "작업 목록",
                                     "진행률: 50%",
                                     "오류 코드 #12"};

// Phrases are picked by position, so adding, removing or moving one changes what a given seed
// produces. Keep to characters that windows-1252 has. It covers more than Latin-1: "€" is byte 80
// and "…" is byte 85 in hex.
const char* const WesternPhrases[] = {"Résumé",
                                      "Größe",
                                      "Übersicht",
                                      "Paramètres",
                                      "Données clients",
                                      "Año fiscal",
                                      "Configuración",
                                      "Éditer",
                                      "Fermer la fenêtre",
                                      "Straße",
                                      "Öffnen…",
                                      "Kündigung",
                                      "Préférences",
                                      "Ångström",
                                      "Naïve façade",
                                      "São Paulo",
                                      "Zürich",
                                      "Betrag in €",
                                      "Aperçu avant impression",
                                      "Don't save",
                                      "Enregistrer sous…",
                                      "Löschen",
                                      "Änderungen",
                                      "Bestätigung",
                                      "Número de cliente",
                                      "Dirección",
                                      "Contraseña",
                                      "Utilisateur",
                                      "Sélectionner tout",
                                      "Über",
                                      "Fußzeile",
                                      "Élément suivant",
                                      "Précédent",
                                      "Hilfe",
                                      "Datei öffnen",
                                      "Rechnungsübersicht",
                                      "Kundennummer",
                                      "Téléphone",
                                      "Catégorie",
                                      "Do you want to save the changes?",
                                      "Ok",
                                      "Cancel",
                                      "File",
                                      "Edit",
                                      "Close",
                                      "Apply",
                                      "Please wait while the data is loaded",
                                      "Città",
                                      "Æble",
                                      "Smørrebrød",
                                      "Crème brûlée"};

// Owns an ICU converter for the length of a scope, so it is closed even when encoding a phrase
// throws. Code that borrows Handle must not close it or keep it beyond that scope.
struct TConverter {
    UConverter* Handle = nullptr;
    explicit TConverter(const char* name) {
        UErrorCode err = U_ZERO_ERROR;
        Handle = ucnv_open(name, &err);
        // U_FAILURE is false for ICU's warnings, so a warning about the name does not stop the
        // program. When this throws, the destructor does not run, and there is no open converter
        // to close.
        if (U_FAILURE(err)) throw std::runtime_error(std::string("no ICU converter ") + name);
    }
    ~TConverter() { ucnv_close(Handle); }
};

// Gives one phrase in both encodings. The code-page bytes are made from the UTF-16 units and not
// from the UTF-8 text, so the two members describe the same characters. The source must end with a
// zero byte, as the length -1 tells ICU to look for it.
TSampleText::TPhrase Encode(const char* utf8, UConverter* converter) {
    TSampleText::TPhrase phrase;
    UErrorCode err = U_ZERO_ERROR;
    int32_t length = 0;
    // Only measures: with no buffer, ICU reports the needed length together with an overflow
    // error. That error is expected, and it has to be cleared because ICU functions return at once
    // when err already holds a failure. Malformed UTF-8 is caught by the second call.
    u_strFromUTF8(nullptr, 0, &length, utf8, -1, &err);
    err = U_ZERO_ERROR;
    phrase.Units.resize(static_cast<std::size_t>(length));
    // The buffer has exactly the room for the text and none for a closing zero. ICU answers that
    // with a warning, which U_FAILURE does not count.
    u_strFromUTF8(reinterpret_cast<UChar*>(phrase.Units.data()), length, &length, utf8, -1, &err);
    if (U_FAILURE(err)) throw std::runtime_error("bad UTF-8 in a sample phrase");
    // Two bytes for each unit are enough for both code pages, and the four extra leave room for
    // the closing zero. "확인" has 2 units, so it gets 8 bytes and uses 4; "Größe" has 5 units, gets
    // 14 and uses 5.
    phrase.Bytes.resize(phrase.Units.size() * 2 + 4);
    err = U_ZERO_ERROR;
    const int32_t n =
        ucnv_fromUChars(converter, phrase.Bytes.data(), static_cast<int32_t>(phrase.Bytes.size()),
                        reinterpret_cast<const UChar*>(phrase.Units.data()), length, &err);
    if (U_FAILURE(err)) throw std::runtime_error(std::string("cannot encode ") + utf8);
    // Cuts the buffer to the bytes written. Otherwise the spare zeros would end up inside captions
    // and between the phrases of a sentence.
    phrase.Bytes.resize(static_cast<std::size_t>(n));
    return phrase;
}

} // namespace

// The converters are needed only while the pools are filled and close at the end of this
// constructor. If a converter is not available or a phrase fails, the exception leaves through
// Get, and the next call of Get tries again.
TSampleText::TSampleText() {
    TConverter korean("windows-949");
    TConverter western("windows-1252");
    for (const char* p : KoreanPhrases)
        FKorean.push_back(Encode(p, korean.Handle));
    for (const char* p : WesternPhrases)
        FWestern.push_back(Encode(p, western.Handle));
}

const TSampleText& TSampleText::Get() {
    // Built on the first call, and the language makes that safe when several threads arrive
    // together. References to its phrases stay valid until the program ends.
    static const TSampleText instance;
    return instance;
}

const std::vector<TSampleText::TPhrase>& TSampleText::Pool(unsigned codePage) const {
    // Any code page other than 949 gets the Western phrases, whose bytes are windows-1252. A
    // further code page needs its own pool here, or its forms would hold bytes in the wrong
    // encoding.
    return codePage == 949 ? FKorean : FWestern;
}

const TSampleText::TPhrase& TSampleText::Caption(std::mt19937_64& rng, unsigned codePage) const {
    const auto& pool = Pool(codePage);
    // Takes one draw and returns a reference into the pool, so nothing is copied. The remainder
    // needs a pool that is not empty, which the constructor's lists ensure.
    return pool[rng() % pool.size()];
}

TSampleText::TPhrase TSampleText::Sentence(std::mt19937_64& rng, unsigned codePage, int minPhrases,
                                           int maxPhrases) const {
    const auto& pool = Pool(codePage);
    // Both limits are included: for 2 and 5 the remainder is 0 to 3, so the count is 2 to 5.
    // maxPhrases must not be below minPhrases; one below would make the divisor zero.
    const int count =
        minPhrases +
        static_cast<int>(rng() % static_cast<std::uint64_t>(maxPhrases - minPhrases + 1));
    TPhrase sentence;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            // The separator is drawn before the phrase that follows it. A sentence of three
            // phrases takes six draws: one for the count, two for separators and three for
            // phrases.
            const bool comma = rng() % 3 == 0;
            // Separators are plain ASCII, which has the same bytes in both code pages. Both
            // members must get the same one, or Bytes and Units would no longer be the same text.
            sentence.Bytes += comma ? ", " : " ";
            sentence.Units += comma ? u", " : u" ";
        }
        // Phrases are drawn independently, so one may occur twice in a sentence.
        const TPhrase& p = pool[rng() % pool.size()];
        sentence.Bytes += p.Bytes;
        sentence.Units += p.Units;
    }
    return sentence;
}

} // namespace vesk
