// The element of every portal: currency, the shell's state, the tour and the frame around the page.
import type { ReactNode } from 'react'
import { CurrencyProvider } from '@core/currency/CurrencyProvider'
import { AppShell } from './AppShell'
import { LayoutProvider } from './LayoutProvider'
import { ShellTourProvider } from './ProductTour'

export default function BusinessLayout({ children, businessName }: { children: ReactNode; businessName?: string }) {
  return (
    <CurrencyProvider>
      <LayoutProvider businessName={businessName}>
        <ShellTourProvider>
          <AppShell>{children}</AppShell>
        </ShellTourProvider>
      </LayoutProvider>
    </CurrencyProvider>
  )
}
