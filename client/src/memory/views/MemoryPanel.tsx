// The "Memory & Briefs" dock panel: both views side by side in the dock, for the palette.
import { BriefsSection } from './BriefsSection';
import { MemorySection } from './MemorySection';

export default function MemoryPanel() {
  return (
    <div className="mem-panel" data-testid="memory-panel">
      <MemorySection />
      <BriefsSection />
    </div>
  );
}
