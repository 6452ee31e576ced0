#pragma once

#include <cstdio>

// pxlib's header is plain C, and leaves out the cipher that the library exports.
extern "C" {
#include <paradox.h>

void px_encrypt_db_block(unsigned char* source, unsigned char* target, unsigned long encryption,
                         unsigned long blockSize, unsigned long blockNumber);
void px_decrypt_db_block(unsigned char* source, unsigned char* target, unsigned long encryption,
                         unsigned long blockSize, unsigned long blockNumber);
void px_decrypt_mb_block(unsigned char* source, unsigned char* target, unsigned long encryption,
                         unsigned long size);
}
