// "/admin/org-chart": the reporting tree built from each employee's "Reports To", with a search that
// keeps the matches' managers in view and a panel of the selected employee.
import * as React from 'react'
import { ChevronDownIcon, ChevronRightIcon, UsersIcon } from 'lucide-react'
import { useAppDispatch, useAppSelector } from '@core/store'
import { avatarColour, initials } from '@ui/avatar-colour'
import { SearchInput } from '@ui/search-input'
import { cn } from '@ui/utils'
import { plural } from './hrmsRules'
import { fetchOrgChart, selectOrgChart } from './orgChartSlice'
import { buildOrgTree, visibleIds, type OrgNode, type OrgTreeNode } from './orgTree'

function Avatar({ node, large }: { node: OrgNode; large?: boolean }) {
  return (
    <span
      className={cn('inline-flex shrink-0 items-center justify-center rounded-full font-semibold', avatarColour(node.id), large ? 'size-16 text-xl' : 'size-8 text-xs')}
      aria-hidden
    >
      {initials(node.fullName)}
    </span>
  )
}

interface RowProps {
  entry: OrgTreeNode
  depth: number
  visible: Set<string> | null
  selectedId: string | null
  onSelect: (id: string) => void
}

function TreeRow({ entry, depth, visible, selectedId, onSelect }: RowProps) {
  const [open, setOpen] = React.useState(true)
  const { node, children } = entry
  return (
    <li>
      <div
        role="treeitem"
        aria-selected={selectedId === node.id}
        aria-expanded={children.length ? open : undefined}
        aria-label={node.fullName}
        tabIndex={0}
        onClick={() => onSelect(node.id)}
        onKeyDown={(e) => e.key === 'Enter' && onSelect(node.id)}
        aria-level={depth + 1}
        className={cn(
          'flex cursor-pointer items-center gap-2 rounded-md py-1.5 pr-2 pl-1 hover:bg-muted',
          selectedId === node.id && 'bg-blue-50 ring-1 ring-blue-300 dark:bg-blue-950',
          visible && !visible.has(node.id) && 'opacity-40',
        )}
      >
        {children.length ? (
          <button
            type="button"
            aria-label={open ? `Fold ${node.fullName}` : `Unfold ${node.fullName}`}
            className="rounded p-0.5 hover:bg-accent"
            onClick={(e) => {
              e.stopPropagation()
              setOpen(!open)
            }}
          >
            {open ? <ChevronDownIcon className="size-4" /> : <ChevronRightIcon className="size-4" />}
          </button>
        ) : (
          <span className="w-5" />
        )}
        <Avatar node={node} />
        <div className="min-w-0 flex-1">
          <p className="truncate text-sm font-medium text-foreground">{node.fullName}</p>
          <p className="truncate text-xs text-muted-foreground">
            {node.designation || '—'}
            {node.department?.name ? ` · ${node.department.name}` : ''}
          </p>
        </div>
        {children.length > 0 && <span className="rounded-full bg-muted px-2 text-xs text-muted-foreground">{children.length}</span>}
      </div>
      {open && children.length > 0 && (
        <ul role="group" className="ml-5 border-l border-border">
          {children.map((c) => (
            <TreeRow key={c.node.id} entry={c} depth={depth + 1} visible={visible} selectedId={selectedId} onSelect={onSelect} />
          ))}
        </ul>
      )}
    </li>
  )
}

function Detail({ label, value }: { label: string; value: string }) {
  return (
    <div className="flex justify-between gap-4 text-sm">
      <span className="text-muted-foreground">{label}</span>
      <span className="text-right text-foreground">{value}</span>
    </div>
  )
}

export default function OrgChartPage() {
  const dispatch = useAppDispatch()
  const { nodes, loading } = useAppSelector(selectOrgChart)
  const [search, setSearch] = React.useState('')
  const [selectedId, setSelectedId] = React.useState<string | null>(null)

  React.useEffect(() => void dispatch(fetchOrgChart()), [dispatch])

  const tree = React.useMemo(() => buildOrgTree(nodes), [nodes])
  const visible = React.useMemo(() => visibleIds(nodes, search), [nodes, search])
  const byId = React.useMemo(() => new Map(nodes.map((n) => [n.id, n])), [nodes])
  const selected = selectedId ? byId.get(selectedId) : undefined
  const reports = selected ? nodes.filter((n) => n.reportsToId === selected.id) : []

  return (
    <div className="space-y-6 p-6">
      <div className="flex flex-wrap items-end justify-between gap-4">
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Organization Chart</h1>
          <p className="text-sm text-muted-foreground">
            {plural(nodes.length, 'employee')} · reporting hierarchy
          </p>
        </div>
        <SearchInput onSearch={setSearch} placeholder="Search employee by name..." delay={500} className="w-72" />
      </div>
      <div className="grid gap-6 lg:grid-cols-3">
        <div className="rounded-xl border border-border bg-card p-4 lg:col-span-2">
          {loading ? (
            <p className="text-sm text-muted-foreground">Loading…</p>
          ) : nodes.length === 0 ? (
            <p className="text-sm text-muted-foreground">No reporting lines set yet. Add "Reports To" on an employee's HRMS Profile to build the chart.</p>
          ) : (
            <ul role="tree" aria-label="Reporting tree" className="space-y-0.5">
              {tree.map((t) => (
                <TreeRow key={t.node.id} entry={t} depth={0} visible={visible} selectedId={selectedId} onSelect={setSelectedId} />
              ))}
            </ul>
          )}
        </div>
        <aside className="rounded-xl border border-border bg-card p-4" aria-label="Employee details">
          {!selected ? (
            <div className="flex flex-col items-center gap-2 py-10 text-muted-foreground">
              <UsersIcon className="size-10" />
              <p className="text-sm">Select an employee to view details</p>
            </div>
          ) : (
            <div className="space-y-4">
              <div className="flex flex-col items-center gap-2 text-center">
                <Avatar node={selected} large />
                <p className="text-lg font-semibold text-foreground">{selected.fullName}</p>
                <p className="text-sm text-muted-foreground">{selected.designation || '—'}</p>
              </div>
              <div className="space-y-2">
                <Detail label="Email" value={selected.email} />
                {selected.employeeId && <Detail label="Employee ID" value={selected.employeeId} />}
                {selected.department?.name && <Detail label="Department" value={selected.department.name} />}
                {selected.designation && <Detail label="Designation" value={selected.designation} />}
                <Detail label="Reports To" value={(selected.reportsToId && byId.get(selected.reportsToId)?.fullName) || '—'} />
                {selected.joiningDate && <Detail label="Joining Date" value={selected.joiningDate.slice(0, 10)} />}
                {reports.length > 0 && <Detail label={`Direct Reports (${reports.length})`} value={reports.map((r) => r.fullName).join(', ')} />}
              </div>
            </div>
          )}
        </aside>
      </div>
    </div>
  )
}
