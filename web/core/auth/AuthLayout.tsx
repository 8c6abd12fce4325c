// The frame of the sign-in pages: the brand panel on wide windows, the page on light paper.
import type { ReactNode } from 'react'
import './auth.css'

const chips = ['POS & Sales', 'HRMS', 'Real Estate', 'Medical', 'Multi-branch']

function BrandPanel() {
  return (
    <aside
      data-testid="auth-brand-panel"
      className="relative hidden w-[44%] shrink-0 flex-col overflow-hidden bg-[#1a3660] px-12 py-10 text-white lg:flex"
    >
      <div aria-hidden="true" className="pointer-events-none absolute -top-24 -right-24 size-80 rounded-full bg-white/5" />
      <div aria-hidden="true" className="pointer-events-none absolute top-1/2 -left-32 size-72 rounded-full bg-white/5" />
      <div aria-hidden="true" className="pointer-events-none absolute -bottom-20 right-16 size-56 rounded-full bg-white/5" />

      <img src="/newlogo.png" alt="Tolvaro" className="relative h-12 w-auto self-start object-contain" />
      <div className="relative my-auto max-w-md">
        <h1 className="text-4xl leading-tight font-bold">One Platform for Every Kind of Business</h1>
        <div className="my-6 h-1 w-16 rounded-full bg-white/40" />
        <p className="text-lg text-white/80">
          POS, HRMS, Real Estate, Medical, and more — everything you need to run your business, in one place.
        </p>
        <ul className="mt-8 flex flex-wrap gap-2">
          {chips.map((chip) => (
            <li key={chip} className="rounded-full border border-white/20 bg-white/10 px-3 py-1 text-sm text-white/90">
              {chip}
            </li>
          ))}
        </ul>
      </div>
      <p className="relative text-sm text-white/60">Powered by Tolvaro</p>
    </aside>
  )
}

export function AuthLayout({ children }: { children: ReactNode }) {
  return (
    <div className="auth-panel flex min-h-screen bg-[#f5f5f0]">
      <BrandPanel />
      <main className="flex flex-1 items-center justify-center bg-[#f5f5f0] px-4 py-10 sm:px-8">
        <div className="w-full max-w-md">{children}</div>
      </main>
    </div>
  )
}

/** The white card holding a sign-in page's form. */
export function AuthCard({ children, className = '' }: { children: ReactNode; className?: string }) {
  return <div className={`rounded-2xl border border-gray-200 bg-white p-8 shadow-sm ${className}`}>{children}</div>
}

/** The red box of a page-level error. */
export function ErrorBox({ children }: { children: ReactNode }) {
  return (
    <div role="alert" className="rounded-lg border border-red-200 bg-red-50 px-3 py-2 text-sm text-red-700">
      {children}
    </div>
  )
}
