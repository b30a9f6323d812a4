import { useState } from 'react';
import { routeView } from './routing';
import { MainView } from './main-window/MainView';
import { FloatingView } from './floating/FloatingView';
import { FloatingSettingsView } from './floating-settings/FloatingSettingsView';
import { OverlayView } from './overlay/OverlayView';

export function App() {
  // The inputs never change during a page's life, so the first decision holds.
  const [view] = useState(routeView);
  if (view === 'floating-settings') return <FloatingSettingsView />;
  if (view === 'floating') return <FloatingView />;
  if (view === 'overlay') return <OverlayView />;
  return <MainView />;
}
