// The card lists of the jobs and tasks pages: who manages them, the list with its loading and empty
// states, and one card's layout.
import type { ReactNode } from 'react'
import { useAppSelector } from '@core/store'
import { Skeletons } from '@ui/skeletons'

export const selectClasses = 'h-9 w-full rounded-md border border-input bg-transparent px-3 text-sm'

/** Whether the signed-in user manages the page: an admin, or one holding `code`. */
export function useManages(code: string) {
  const user = useAppSelector((s) => s.auth.user)
  return { user, manages: user?.role === 'admin' || !!user?.permissionCodes?.includes(code) }
}

interface CardListProps<T> {
  loading: boolean
  /** How many placeholder cards, and their height class. */
  skeletons: [number, string]
  items: T[]
  empty: string
  children: (item: T) => ReactNode
}

export function CardList<T>({ loading, skeletons: [count, height], items, empty, children }: CardListProps<T>) {
  if (loading) return <Skeletons count={count} block={`${height} rounded-lg`} />
  if (items.length === 0) return <p className="rounded-lg border border-border bg-card p-8 text-center text-muted-foreground">{empty}</p>
  return <div className="space-y-3">{items.map(children)}</div>
}

interface WorkCardProps {
  testId: string
  badges: ReactNode
  title: string
  /** Below the title; the fine print row under it. */
  description: ReactNode
  details: ReactNode
  actions: ReactNode
}

export function WorkCard({ testId, badges, title, description, details, actions }: WorkCardProps) {
  return (
    <div className="flex flex-wrap items-start justify-between gap-4 rounded-lg border border-border bg-card p-4" data-testid={testId}>
      <div className="min-w-0 space-y-1">
        <div className="flex gap-2">{badges}</div>
        <p className="font-medium text-foreground">{title}</p>
        {description}
        <div className="flex flex-wrap gap-4 text-xs text-muted-foreground">{details}</div>
      </div>
      {actions}
    </div>
  )
}
