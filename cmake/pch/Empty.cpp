// The object of a precompiled-header target (the header is its product).
