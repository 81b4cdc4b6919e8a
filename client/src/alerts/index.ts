// Public surface of this feature; other features import from here only.
export {};
