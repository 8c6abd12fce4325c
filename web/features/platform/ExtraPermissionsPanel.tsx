// The codes the operator grants one business on top of those of its types.
import * as React from 'react'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { codeSetsDiffer, groupPermissionsByCategory } from './businessRules'
import type { Business } from './businessesSlice'
import { fetchPermissions, selectPermissionRecords } from './permissionsSlice'
import { idPath, platformRequest } from './platformRequest'

const EMPTY: string[] = []

export function ExtraPermissionsPanel({ business, onSaved }: { business: Business; onSaved: () => void }) {
  const dispatch = useAppDispatch()
  const records = useAppSelector(selectPermissionRecords)
  const stored = business.extraPermissionCodes ?? EMPTY
  const [selection, setSelection] = React.useState<string[]>(stored)
  const [saving, setSaving] = React.useState(false)

  React.useEffect(() => {
    if (records.length === 0) void dispatch(fetchPermissions())
  }, [dispatch, records.length])
  const storedKey = [...stored].sort().join(' ')
  React.useEffect(() => {
    setSelection(stored)
    // the selection restarts when the business or its stored codes change, not on every render
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [business.id, storedKey])

  const held = new Set(business.businessTypePermissionCodes ?? [])
  const groups = groupPermissionsByCategory(records)
    .map((group) => ({ ...group, codes: group.codes.filter((r) => !held.has(r.code)) }))
    .filter((group) => group.codes.length > 0)
  const toggle = (code: string) => setSelection((s) => (s.includes(code) ? s.filter((c) => c !== code) : [...s, code]))

  const save = async () => {
    setSaving(true)
    try {
      await platformRequest(
        `${idPath('/super-admin/businesses', business.id)}/extra-permissions`,
        { method: 'PATCH', body: JSON.stringify({ permissionCodes: selection }) },
        'Failed',
      )
      toast.success('Extra permissions updated')
      onSaved()
    } catch (error) {
      toast.error((error instanceof Error && error.message) || 'Failed to update extra permissions')
    } finally {
      setSaving(false)
    }
  }

  return (
    <section aria-label="Extra Permissions" className="space-y-4 rounded-lg border border-border bg-card p-5 text-card-foreground">
      <div>
        <h2 className="font-semibold">Extra Permissions</h2>
        <p className="text-sm text-muted-foreground">Permissions granted to this business on top of those of its business type.</p>
      </div>
      <div className="max-h-96 space-y-4 overflow-y-auto pr-1">
        {groups.map((group) => (
          <fieldset key={group.key}>
            <legend className="mb-2 text-xs font-semibold uppercase tracking-wider text-muted-foreground">{group.label}</legend>
            <div className="grid gap-1 sm:grid-cols-2 lg:grid-cols-3">
              {group.codes.map((record) => {
                const on = selection.includes(record.code)
                return (
                  <button
                    key={record.code}
                    type="button"
                    role="checkbox"
                    aria-checked={on}
                    onClick={() => toggle(record.code)}
                    className="flex items-center gap-2 rounded px-2 py-1.5 text-left text-sm hover:bg-accent"
                  >
                    <span className={`size-3.5 shrink-0 rounded-sm border ${on ? 'border-purple-600 bg-purple-600' : 'border-muted-foreground/50'}`} aria-hidden />
                    {record.name || record.code}
                  </button>
                )
              })}
            </div>
          </fieldset>
        ))}
      </div>
      <div className="flex justify-end">
        <Button disabled={saving || !codeSetsDiffer(selection, stored)} onClick={() => void save()}>
          {saving ? 'Saving…' : 'Save Extra Permissions'}
        </Button>
      </div>
    </section>
  )
}
