import { useEffect, useState } from 'react';
import { debugLog } from '../native/debugLog';
import { FloatingActions } from './FloatingActions';
import { FloatingCard, markFloatingPage } from './FloatingCard';
import { FloatingCardStore } from './floatingCardStore';
import { startWindowDrag } from './windowDrag';

/** The always-on-top card with the live heart rate. */
export function FloatingView() {
  const [store] = useState(() => new FloatingCardStore());
  useEffect(() => {
    markFloatingPage(true);
    debugLog('FloatingWindow mounted', { href: window.location.href });
    const stopFollowing = store.follow();
    return () => {
      debugLog('FloatingWindow unmounted');
      markFloatingPage(false);
      stopFollowing();
    };
  }, [store]);

  return (
    <FloatingCard store={store} onPointerDown={startWindowDrag}>
      <FloatingActions />
    </FloatingCard>
  );
}
