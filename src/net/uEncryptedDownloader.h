#pragma once

#include "uTextDownloader.h"

// A text worker for the makers' server: its request body goes encrypted and its answer is
// decrypted before it is split into lines and handed on. The key texts are the build's.
class TEncryptedTextDownloader : public TTextDownloader {
public:
    static TCustomDownloader* Create() { return new TEncryptedTextDownloader; }

protected:
    TEncryptedTextDownloader() = default;

    void DoTheWork() override;
};
