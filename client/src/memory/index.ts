// Public surface of this feature; other features import from here only.
export { MemorySection } from './views/MemorySection';
export { BriefsSection } from './views/BriefsSection';
export { installMemory } from './install';
