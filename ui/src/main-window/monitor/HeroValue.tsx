import { useRef } from 'react';
import { useStoreValue } from '../../store/useStoreValue';
import { HeroValueAge } from './HeroValueAge';
import type { MonitorLink } from './monitorLink';
import { useSparseAnnouncement } from './useSparseAnnouncement';
import { useValueNudge } from './useValueNudge';

/** A screen reader hears the live value at most once in this long. */
export const VALUE_ANNOUNCEMENT_GAP_MS = 5000;

/** The live number: the one part of the readout that a new sample redraws. */
export function HeroValue({ link }: { link: MonitorLink }) {
  const bpm = useStoreValue(link, (s) => s.currentSample?.bpm);
  const valueRef = useRef<HTMLSpanElement>(null);
  useValueNudge(valueRef, bpm);
  const said = useSparseAnnouncement(bpm === undefined ? '' : `${bpm} BPM`, VALUE_ANNOUNCEMENT_GAP_MS);
  return (
    <>
      {/* One name with the unit, read on demand; the region beside it says the value now and then. */}
      <div className="hero-value-line" role="img" aria-label={`${bpm ?? '--'} BPM`}>
        <span className="hero-value" ref={valueRef}>
          {bpm ?? '--'}
        </span>
        <span className="hero-unit">BPM</span>
        <HeroValueAge link={link} />
      </div>
      <span className="hero-value-announcement" aria-live="polite">
        {said}
      </span>
    </>
  );
}
