import { useEffect, useState } from 'react';
import { FloatingCard, markFloatingPage } from '../floating/FloatingCard';
import { OverlayCardStore } from './overlayCardStore';

/** The live feed's /overlay: the floating card alone, on a see-through page, for a browser source. */
export function OverlayView() {
  const [store] = useState(() => new OverlayCardStore());
  useEffect(() => {
    markFloatingPage(true);
    const stopFollowing = store.follow();
    return () => {
      markFloatingPage(false);
      stopFollowing();
    };
  }, [store]);
  return <FloatingCard store={store} />;
}
