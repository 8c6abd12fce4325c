// The element of every portal: currency, the shell's state, the tour and the frame around the page.
import type { ReactNode } from 'react'
import { CurrencyProvider } from '@core/currency/CurrencyProvider'
import { AppShell } from './AppShell'
import { LayoutProvider } from './LayoutProvider'

export default function BusinessLayout({ children, businessName }: { children: ReactNode; businessName?: string }) {
  return (
    <CurrencyProvider>
      <LayoutProvider businessName={businessName}>
        {/* The product tour's provider wraps the frame here. */}
        <AppShell>{children}</AppShell>
      </LayoutProvider>
    </CurrencyProvider>
  )
}
