import { staleAgeText } from '../store/staleValue';
import { useStaleAge } from '../store/useStaleAge';
import { useStoreValue, type ReadableStore } from '../store/useStoreValue';
import type { FloatingCardState } from './floatingCardStore';

/** How old the kept value is once the sensor has fallen silent; nothing while it is fresh. */
export function CardAge({ store }: { store: ReadableStore<FloatingCardState> }) {
  const arrivedAt = useStoreValue(store, (s) => (s.live ? s.sampleArrivedAt : null));
  const age = useStaleAge(arrivedAt);
  if (age === null) return null;
  return <div className="floating-age">{staleAgeText(age)}</div>;
}
