// The operator's chooser of a business type's permission codes: searchable, grouped cards that toggle by
// record id.
import * as React from 'react'
import { CheckIcon, InfoIcon, SearchIcon, XIcon } from 'lucide-react'
import { Input } from '@ui/input'
import { Tooltip, TooltipContent, TooltipTrigger } from '@ui/tooltip'
import { cn } from '@ui/utils'
import { modulePermissionNotes, vendorBadges } from './businessTypeOptions'
import { LONG_DESCRIPTION, pickerGroups, type PermissionRecord } from './permissionRules'

export interface PermissionPickerProps {
  permissions: readonly PermissionRecord[]
  /** Record ids. */
  selected: readonly string[]
  onToggle: (id: string) => void
}

function InfoTip({ text }: { text: string }) {
  return (
    <Tooltip>
      <TooltipTrigger asChild>
        <span aria-label="More information" className="inline-flex shrink-0 text-muted-foreground">
          <InfoIcon className="size-3.5" aria-hidden />
        </span>
      </TooltipTrigger>
      <TooltipContent className="max-w-xs">{text}</TooltipContent>
    </Tooltip>
  )
}

function PermissionCard({ record, checked, onToggle }: { record: PermissionRecord; checked: boolean; onToggle: () => void }) {
  const note = modulePermissionNotes[record.code]
  const description = record.description ?? ''
  const long = description.length > LONG_DESCRIPTION
  const badge = vendorBadges[record.code]
  return (
    <div
      role="checkbox"
      aria-checked={checked}
      aria-label={record.name}
      tabIndex={0}
      onClick={onToggle}
      onKeyDown={(event) => {
        if (event.key === ' ' || event.key === 'Enter') {
          event.preventDefault()
          onToggle()
        }
      }}
      className={cn(
        'flex cursor-pointer items-start gap-2 rounded-md border p-2.5 text-left outline-none transition-colors focus-visible:ring-2 focus-visible:ring-ring',
        checked ? 'border-blue-500 bg-blue-50 dark:bg-blue-950/40' : 'border-border hover:bg-accent',
      )}
    >
      <span
        aria-hidden
        className={cn(
          'mt-0.5 flex size-4 shrink-0 items-center justify-center rounded-[4px] border',
          checked ? 'border-blue-600 bg-blue-600 text-white' : 'border-input',
        )}
      >
        {checked && <CheckIcon className="size-3" />}
      </span>
      <span className="min-w-0 flex-1">
        <span className="flex flex-wrap items-center gap-1.5 text-sm font-medium text-foreground">
          {record.name}
          {badge && <span className={cn('rounded px-1.5 py-0.5 text-[10px] font-semibold', badge.className)}>{badge.label}</span>}
        </span>
        {note ? (
          <span className="mt-0.5 flex items-center gap-1 text-xs text-muted-foreground">
            <InfoTip text={note} />
            <span className="line-clamp-2">{note}</span>
          </span>
        ) : (
          description && (
            <span className="mt-0.5 flex items-start gap-1 text-xs text-muted-foreground">
              <span className={cn(long && 'line-clamp-2')}>{description}</span>
              {long && <InfoTip text={description} />}
            </span>
          )
        )}
      </span>
    </div>
  )
}

export function PermissionPicker({ permissions, selected, onToggle }: PermissionPickerProps) {
  const [search, setSearch] = React.useState('')
  const groups = React.useMemo(() => pickerGroups(permissions, search), [permissions, search])
  const chosen = new Set(selected)

  return (
    <div className="space-y-4">
      <div className="relative">
        <SearchIcon className="pointer-events-none absolute left-3 top-1/2 size-4 -translate-y-1/2 text-muted-foreground" aria-hidden />
        <Input
          aria-label="Search permissions"
          placeholder="Search permissions..."
          value={search}
          onChange={(event) => setSearch(event.target.value)}
          className={cn('pl-9', search && 'pr-9')}
        />
        {search && (
          <button
            type="button"
            aria-label="Clear search"
            onClick={() => setSearch('')}
            className="absolute right-2 top-1/2 -translate-y-1/2 rounded-sm p-1 text-muted-foreground hover:text-foreground"
          >
            <XIcon className="size-4" />
          </button>
        )}
      </div>
      {groups.length === 0 ? (
        <p className="py-6 text-center text-sm text-muted-foreground">No permissions match "{search}"</p>
      ) : (
        groups.map((group) => {
          const count = group.records.filter((record) => chosen.has(record.id)).length
          return (
            <section key={group.category} aria-label={group.category}>
              <div className="mb-2 flex items-center gap-3">
                <h4 className="text-xs font-semibold uppercase tracking-wide text-muted-foreground">{group.category}</h4>
                <div className="h-px flex-1 bg-border" />
                {count > 0 && <span className="text-xs text-blue-600 dark:text-blue-400">{count} selected</span>}
              </div>
              <div className="grid grid-cols-1 gap-2 sm:grid-cols-2 lg:grid-cols-3">
                {group.records.map((record) => (
                  <PermissionCard key={record.id} record={record} checked={chosen.has(record.id)} onToggle={() => onToggle(record.id)} />
                ))}
              </div>
            </section>
          )
        })
      )}
    </div>
  )
}
