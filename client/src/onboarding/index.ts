// Public surface of the onboarding feature; other features import from here only.
export { installOnboarding } from './install';
export { DeskScreen } from './views/DeskScreen';
export { TourOverlay } from './views/TourOverlay';
export { ToursSection } from './views/ToursSection';
export { useDeskShowing } from './state/deskStore';
export { tourStore, useTourStore } from './state/tourStore';
