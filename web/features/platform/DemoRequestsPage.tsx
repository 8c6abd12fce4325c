// "/super-admin/demo-requests": requests for a product demonstration from the landing site.
import * as React from 'react'
import { useAppDispatch, useAppSelector } from '@core/store'
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from '@ui/dropdown-menu'
import { PageHeader } from '@ui/page-header'
import { Skeletons } from '@ui/skeletons'
import {
  demoRequestStatuses,
  fetchDemoRequests,
  selectDemoRequestsState,
  updateDemoRequestStatus,
  type DemoRequest,
  type DemoRequestStatus,
} from './demoRequestsSlice'
import { otherStatuses } from './operatorPageRules'

const colour: Record<DemoRequestStatus, string> = {
  Pending: 'bg-yellow-100 text-yellow-800',
  Contacted: 'bg-blue-100 text-blue-800',
  Closed: 'bg-green-100 text-green-800',
}

function RequestCard({ request }: { request: DemoRequest }) {
  const dispatch = useAppDispatch()
  const [open, setOpen] = React.useState(false)
  return (
    <li className="rounded-lg border">
      <div
        role="button"
        tabIndex={0}
        aria-expanded={open}
        className="flex cursor-pointer items-center gap-3 p-3"
        onClick={() => setOpen((o) => !o)}
        onKeyDown={(e) => {
          if (e.key === 'Enter') setOpen((o) => !o)
        }}
      >
        <span className="flex size-9 items-center justify-center rounded-full bg-blue-100 font-semibold text-blue-700" aria-hidden>
          {request.name.charAt(0).toUpperCase()}
        </span>
        <div className="min-w-0 flex-1">
          <p className="font-medium">{request.name}</p>
          <p className="truncate text-sm text-muted-foreground">{request.email}</p>
        </div>
        <div className="hidden text-sm text-muted-foreground md:block">
          {request.companyName} {request.companySize && `· ${request.companySize}`}
        </div>
        <div onClick={(e) => e.stopPropagation()} onKeyDown={(e) => e.stopPropagation()}>
          <DropdownMenu>
            <DropdownMenuTrigger asChild>
              <button type="button" className={`rounded-full px-2 py-0.5 text-xs font-medium ${colour[request.status] ?? ''}`}>
                {request.status}
              </button>
            </DropdownMenuTrigger>
            <DropdownMenuContent>
              {otherStatuses(request.status).map((s) => (
                <DropdownMenuItem key={s} onSelect={() => void dispatch(updateDemoRequestStatus({ id: request.id, status: s }))}>
                  {s}
                </DropdownMenuItem>
              ))}
            </DropdownMenuContent>
          </DropdownMenu>
        </div>
        <span className="text-xs text-muted-foreground">{new Date(request.createdAt).toLocaleDateString()}</span>
      </div>
      {open && (
        <div className="space-y-2 border-t p-3 text-sm">
          {request.phone && (
            <p>
              Phone: <a href={`tel:${request.phone}`}>{request.phone}</a>
            </p>
          )}
          <p>
            Email: <a href={`mailto:${request.email}`}>{request.email}</a>
          </p>
          {request.country && <p>Country: {request.country}</p>}
          {request.preferredTime && <p>Preferred time: {request.preferredTime}</p>}
          {request.businessTypes && request.businessTypes.length > 0 && (
            <div>
              <p className="font-medium">Business Types</p>
              <div className="flex flex-wrap gap-1">
                {request.businessTypes.map((t) => (
                  <span key={t} className="rounded-full bg-muted px-2 py-0.5 text-xs">
                    {t}
                  </span>
                ))}
              </div>
            </div>
          )}
          {request.companySize && <p>{request.companySize} employees</p>}
          {request.message && (
            <div>
              <p className="font-medium">Note</p>
              <p className="text-muted-foreground">{request.message}</p>
            </div>
          )}
        </div>
      )}
    </li>
  )
}

export default function DemoRequestsPage() {
  const dispatch = useAppDispatch()
  const { requests, total, loading } = useAppSelector(selectDemoRequestsState)
  const [status, setStatus] = React.useState('')
  React.useEffect(() => {
    void dispatch(fetchDemoRequests(status || undefined))
  }, [dispatch, status])

  return (
    <div className="space-y-6 p-6">
      <PageHeader
        title="Demo Requests"
        line={`${total} total request${total === 1 ? '' : 's'}`}
        action={
          <label className="flex items-center gap-2 text-sm">
            Filter:
            <select className="rounded-md border bg-background px-2 py-1" value={status} onChange={(e) => setStatus(e.target.value)}>
              <option value="">All Statuses</option>
              {demoRequestStatuses.map((s) => (
                <option key={s} value={s}>
                  {s}
                </option>
              ))}
            </select>
          </label>
        }
      />
      {loading ? (
        <Skeletons count={5} block="h-14 rounded-lg" />
      ) : requests.length === 0 ? (
        <p className="text-sm text-muted-foreground">No demo requests yet.</p>
      ) : (
        <ul className="space-y-2" aria-label="Demo requests">
          {requests.map((r) => (
            <RequestCard key={r.id} request={r} />
          ))}
        </ul>
      )}
    </div>
  )
}
