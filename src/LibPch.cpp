// Builds the precompiled header the libraries share.
