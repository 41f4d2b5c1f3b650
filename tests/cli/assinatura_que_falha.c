/* Preloaded (LD_PRELOAD) into a child process so that signing fails there as it does for an
 * invalid key: libsecp256k1's signer is replaced by one that always refuses. */
#include <secp256k1.h>

int secp256k1_ecdsa_sign(const secp256k1_context* ctx, secp256k1_ecdsa_signature* sig, const unsigned char* msg32,
                         const unsigned char* seckey, secp256k1_nonce_function noncefp, const void* ndata) {
    (void)ctx;
    (void)sig;
    (void)msg32;
    (void)seckey;
    (void)noncefp;
    (void)ndata;
    return 0;
}
