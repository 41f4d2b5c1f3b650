#pragma once
// One plain HTTP request to a server on 127.0.0.1, outside the wallet's own client: any method,
// any body and content type, and the answer as it came (status 0 when none came within 10 s).
#include <httplib.h>

#include <string>

namespace zorvan::teste {

struct RespostaBruta {
    int status = 0;
    std::string corpo;
};

inline RespostaBruta PedirHttp(int porta, const std::string& metodo, const std::string& caminho,
                               const std::string& corpo = "", const std::string& tipo = "application/json") {
    httplib::Client c("127.0.0.1", porta);
    c.set_read_timeout(10, 0);
    auto r = metodo == "GET"    ? c.Get(caminho.c_str())
             : metodo == "POST" ? c.Post(caminho.c_str(), corpo, tipo.c_str())
             : metodo == "PUT"  ? c.Put(caminho.c_str(), corpo, tipo.c_str())
                                : c.Delete(caminho.c_str());
    if (!r) return {};
    return {r->status, r->body};
}

}  // namespace zorvan::teste
