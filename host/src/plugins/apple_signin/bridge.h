#pragma once

// The native sign-in bridge: plain C calling convention, texts as NUL-terminated UTF-8. Every returned text
// is allocated by the bridge and must be released with apple_signin_free_string.
#ifdef __cplusplus
extern "C" {
#endif

// {"supported":true|false}
char* apple_signin_is_supported(void);
// Blocks until the sign-in sheet reports (or the wait bound passes); never call it on the main thread.
// A result object or an ErrorResponse {"error":..., "code":...}.
char* apple_signin_sign_in(const char* nonce);
void apple_signin_free_string(char* text);

#ifdef __cplusplus
}
#endif
