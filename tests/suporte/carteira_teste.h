#pragma once
// The wallet every test uses when any valid one will do: the 12 words of all-zero entropy and the
// address of their key (a public vector, so each test can also check it against its own result).
#include <string>

namespace zorvan::teste {

inline constexpr const char* kMnemonicTeste =
    "abacate abacate abacate abacate abacate abacate abacate abacate abacate abacate abacate abater";
inline const std::string kEnderecoTeste = "03286448b3c2bb440ae0c35a57eba2a4e16fb991ff1bb671b7efdefec909eadf8e";

}  // namespace zorvan::teste
