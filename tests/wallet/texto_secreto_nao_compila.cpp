// Compiled, not run: case 0 uses what a secret text offers and must compile; every other case
// is a call that would put a short secret into a string's inline buffer, and must not.
#include <string>
#include <utility>

#include "core/base/segredo.h"

int main() {
    zorvan::TextoSecreto t(std::string_view("abc"));
#if CASO == 0
    t.append("def");
    t.push_back('g');
    t.reserve(64);
    t.resize(2);
    t.clear();
    zorvan::TextoSecreto u(std::move(t));
    t = std::move(u);
    return static_cast<int>(t.vista().size() + t.size());
#elif CASO == 1
    t.shrink_to_fit();
#elif CASO == 2
    zorvan::StringLimpa s = std::move(t);
#elif CASO == 3
    static_cast<zorvan::StringLimpa&>(t).shrink_to_fit();
#elif CASO == 4
    zorvan::StringLimpa s;
    t.swap(s);
#elif CASO == 5
    std::string s(std::move(t));  // an ordinary copy is made only from vista(), on purpose
#endif
    return 0;
}
